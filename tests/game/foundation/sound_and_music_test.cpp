/*
 * Presses the sound and music buttons of a settings panel and checks what follows: the audio
 * switches, the icons, the session's touch volume, the background track and the save file. The
 * fixture builds the buttons and icons first and hands them over through Setup; the component
 * binds its listeners in the first frame, so the tests call Step before they press. The play
 * session is reached through a static hook, which a test may set and TearDown clears.
 */
#include "game/foundation/sound_and_music_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation_fixture.h"
#include "game/foundation/audio.h"
#include "game/foundation/audio_manager.h"
#include "engine/ui/rect_transform.h"

namespace foundation_test {
namespace {

// Keeps the values in the order received, so a test sees both what was sent and how many calls
// were made.
class FakeSession : public TouchSoundTarget {
 public:
  void SetValueTouchDown(float _value) override { values.push_back(_value); }
  std::vector<float> values;
};

class SwitchesTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    WriteWav(dir_ / "assets" / "Tune.wav", 2.0);
    WriteFile(dir_ / "assets" / "audio.xml",
              "<AudioSerialization><files><AudioFile><fileName>Tune</fileName><fullPath></fullPath></AudioFile>"
              "</files></AudioSerialization>");
    // Set after the clip and the index are written, so both exist by the time something is looked
    // up under this root.
    engine::Resources::SetRoot(dir_ / "assets");
    engine::GameObject* panel = engine::GameObject::Create<engine::RectTransform>("panel");
    sound_ = engine::GameObject::Create<engine::RectTransform>("sound", panel->GetTransform())->AddComponent<engine::Button>();
    music_ = engine::GameObject::Create<engine::RectTransform>("music", panel->GetTransform())->AddComponent<engine::Button>();
    // A listener left from the scene data: the first frame removes it.
    sound_->OnClick().AddListener([this] { ++stale_; });
    auto icon = [panel](const char* name) { return engine::GameObject::Create(name, panel->GetTransform()); };
    onSound_ = icon("onSound");
    offSound_ = icon("offSound");
    onMusic_ = icon("onMusic");
    offMusic_ = icon("offMusic");
    switches_ = panel->AddComponent<SoundAndMusicManager>();
    switches_->Setup(sound_, music_, onSound_.Get(), offSound_.Get(), onMusic_.Get(), offMusic_.Get());
  }
  void TearDown() override {
    // The hook is static and may capture a session that lives on a test's stack, so it must not
    // outlast the test.
    SoundAndMusicManager::PlaySession = nullptr;
    FoundationTest::TearDown();
  }
  // The icons as "on/off" pairs: sound first.
  std::string Icons() const {
    auto pair = [](const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off) {
      // Each icon is read by itself: "on/-" is the normal on state, while "on/off" would reveal
      // that both icons show at once.
      return std::string(on->ActiveSelf() ? "on" : "-") + "/" + (off->ActiveSelf() ? "off" : "-");
    };
    return pair(onSound_, offSound_) + " " + pair(onMusic_, offMusic_);
  }
  // Parses the file anew on each call, so it shows what was saved and not what is held in memory.
  nlohmann::json Stored() const { return nlohmann::json::parse(ReadFile(SaveFilePath()))["Tinker_Data"]; }

  engine::Button* sound_ = nullptr;
  engine::Button* music_ = nullptr;
  engine::Ref<engine::GameObject> onSound_, offSound_, onMusic_, offMusic_;
  SoundAndMusicManager* switches_ = nullptr;
  int stale_ = 0;
};

TEST_F(SwitchesTest, FirstFrameBindsTheButtonsAndShowsTheStoredStates) {
  // Switched off before the first frame, so the icons must come from the stored state and not from
  // a default.
  Audio::SetMusicEnabled(false);
  Step();
  // One listener means the stale one is gone and the component added its own exactly once.
  EXPECT_EQ(sound_->OnClick().ListenerCount(), 1u);
  EXPECT_EQ(music_->OnClick().ListenerCount(), 1u);
  EXPECT_EQ(Icons(), "on/- -/off");
  sound_->Press();
  EXPECT_EQ(stale_, 0);
}

TEST_F(SwitchesTest, SoundPressWithoutAPlaySessionFlipsTheSwitchAndIconsOnly) {
  Step();
  sound_->Press();
  EXPECT_FALSE(Audio::soundEnabled());
  EXPECT_EQ(Icons(), "-/off on/-");
  EXPECT_EQ(Audio::Play("Tune"), std::nullopt);
}

TEST_F(SwitchesTest, SoundPressesSetTheSessionTouchVolumeAndTwoPressesRestoreEverything) {
  FakeSession session;
  SoundAndMusicManager::PlaySession = [&session]() -> TouchSoundTarget* { return &session; };
  Step();
  sound_->Press();
  sound_->Press();
  // The first press turns the sound off and sends 0, the second turns it on and sends 1.
  EXPECT_EQ(session.values, (std::vector<float>{0.0f, 1.0f}));
  EXPECT_TRUE(Audio::soundEnabled());
  EXPECT_EQ(Icons(), "on/- on/-");
  // The session is gone: the lookup gives none and nothing is called.
  SoundAndMusicManager::PlaySession = []() -> TouchSoundTarget* { return nullptr; };
  sound_->Press();
  EXPECT_EQ(session.values.size(), 2u);
}

TEST_F(SwitchesTest, MusicOffPausesTheTrackAndOnResumesItWhereItStopped) {
  // The clip is fully loaded first, so the ten frames below are spent playing and not waiting.
  engine::Resources::LoadAudioClip("Tune")->WaitUntilLoaded();
  Audio::PlayBackgroundMusic("Tune");
  Step(10);
  ASSERT_TRUE(Audio::isBackgroundMusicPlaying());
  music_->Press();
  EXPECT_FALSE(Audio::musicEnabled());
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  EXPECT_EQ(Icons(), "on/- -/off");
  engine::AudioSource* track = Hollen::AudioManager::Existing()->BackgroundMusic();
  const float at = track->Time();
  // A position above 0 shows that the track was paused; a stopped and rewound track would fail
  // here.
  EXPECT_GT(at, 0.0f);
  Step(10);
  EXPECT_FLOAT_EQ(track->Time(), at);
  music_->Press();
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  // Read before another frame runs, so the position must equal the paused one; a restart would
  // give 0.
  EXPECT_FLOAT_EQ(track->Time(), at);
}

TEST_F(SwitchesTest, MusicOnWithoutATrackChangesOnlyTheSwitch) {
  Audio::SetMusicEnabled(false);
  Step();
  music_->Press();
  EXPECT_TRUE(Audio::musicEnabled());
  EXPECT_EQ(Icons(), "on/- on/-");
  // Turning the music on only resumes an existing track, it does not create one.
  EXPECT_EQ(Hollen::AudioManager::Existing()->BackgroundMusic(), nullptr);
}

TEST_F(SwitchesTest, PressesReachTheStoreOnlyWithTheNextSave) {
  Step();  // the first read stored the defaults
  sound_->Press();
  music_->Press();
  // Both switches are already off in memory, but the file still holds the defaults until Save.
  EXPECT_EQ(Stored()["isPlaySound"], true);
  EXPECT_EQ(Stored()["isPlayMusic"], true);
  HelperManager::Save();
  EXPECT_EQ(Stored()["isPlaySound"], false);
  EXPECT_EQ(Stored()["isPlayMusic"], false);
}

}  // namespace
}  // namespace foundation_test
