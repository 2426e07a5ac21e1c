#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

// An engine stepped in 0.1 s frames, with the audio clock following those frames on the dummy driver.
class AudioFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice::Close();
    AudioListener::SetVolume(1.0f);
    engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
    system_ = engine_->AddSystem<AudioSystem>(AudioSystemOptions{true, true});
  }
  void TearDown() override {
    engine_.reset();
    AudioListener::SetVolume(1.0f);
  }
  void Frames(int n) { engine_->Step(n, 0.1); }
  static std::shared_ptr<AudioClip> Clip(float seconds) {
    return AudioClip::Create("tone", testing::Sine(seconds, 22050, 1), 1, 22050);
  }
  static int Warnings(const std::string& part) {
    int n = 0;
    for (const LogEntry& e : Log::Entries())
      if (e.level == LogLevel::Warning && e.message.find(part) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<Engine> engine_;
  AudioSystem* system_ = nullptr;
};

struct ComponentCase {
  const char* name;
  std::function<void(AudioSource&, GameObject&)> before;  // before the frames run
  int frames;
  std::function<void(AudioSource&, GameObject&)> after;  // after them
  bool playing, paused;
  float time;
};

class SourceComponentStates : public AudioFrames, public ::testing::WithParamInterface<ComponentCase> {};

// A half-second clip on a source component, with the component's own rules on top of the player's.
TEST_P(SourceComponentStates, ThroughFrames) {
  const ComponentCase& c = GetParam();
  ASSERT_TRUE(system_->DeviceOpen());
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(Clip(0.5f));
  if (c.before) c.before(*source, *go);
  Frames(c.frames);
  if (c.after) c.after(*source, *go);
  EXPECT_EQ(source->IsPlaying(), c.playing);
  EXPECT_EQ(source->IsPaused(), c.paused);
  EXPECT_NEAR(source->Time(), c.time, 1e-4);
}

const ComponentCase kComponentCases[] = {
    {"RunsInFrameTime", [](AudioSource& s, GameObject&) { s.Play(); }, 3, nullptr, true, false, 0.3f},
    {"EndsAfterItsLength", [](AudioSource& s, GameObject&) { s.Play(); }, 6, nullptr, false, false, 0},
    {"LoopsOnPastItsLength",
     [](AudioSource& s, GameObject&) {
       s.SetLoop(true);
       s.Play();
     },
     7, nullptr, true, false, 0.2f},
    {"PausedHoldsItsPlace",
     [](AudioSource& s, GameObject&) { s.Play(); }, 2,
     [](AudioSource& s, GameObject&) { s.Pause(); }, false, true, 0.2f},
    {"DisablingStops", [](AudioSource& s, GameObject&) { s.Play(); }, 2,
     [](AudioSource& s, GameObject&) {
       s.SetPlayOnAwake(false);
       s.SetEnabled(false);
       s.SetEnabled(true);
     },
     false, false, 0},
    {"DeactivatingTheObjectStops", [](AudioSource& s, GameObject&) { s.Play(); }, 2,
     [](AudioSource&, GameObject& g) { g.SetActive(false); }, false, false, 0},
    {"PlayRefusedWhileDisabled",
     [](AudioSource& s, GameObject&) {
       s.SetEnabled(false);
       s.Play();
     },
     1, nullptr, false, false, 0},
    {"PlayRefusedOnAnInactiveObject",
     [](AudioSource& s, GameObject& g) {
       g.SetActive(false);
       s.Play();
     },
     1, nullptr, false, false, 0},
    {"PlayOnAwakeStartsWhenEnabled",
     [](AudioSource& s, GameObject&) {
       s.SetEnabled(false);
       s.SetEnabled(true);
     },
     1, nullptr, true, false, 0.1f},
    {"NoPlayOnAwake",
     [](AudioSource& s, GameObject&) {
       s.SetPlayOnAwake(false);
       s.SetEnabled(false);
       s.SetEnabled(true);
     },
     1, nullptr, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, SourceComponentStates, ::testing::ValuesIn(kComponentCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioFrames, RefusedPlayIsExplainedInTheLog) {
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(Clip(0.5f));
  go->SetActive(false);
  source->Play();
  EXPECT_EQ(Warnings("cannot play a disabled audio source (\"speaker\")"), 1);
}

// A source made inside a template has its activation held back; the builder may still start it.
TEST_F(AudioFrames, BuilderMayStartASourceBeforeActivation) {
  Template t = Template::Make<AudioSource>("speaker", [](Transform* parent) {
    GameObject* go = GameObject::Create("speaker", parent);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(Clip(0.5f));
    s->Play();
    return go;
  });
  auto* source = Instantiate<AudioSource>(t);
  ASSERT_NE(source, nullptr);
  Frames(1);
  EXPECT_TRUE(source->IsPlaying());
}

// The game's audio manager reaps sources that are neither playing nor part way through: a clip
// that ended, one that was stopped, and one that never had a clip, all in the frame after.
TEST_F(AudioFrames, FinishedSourcesLookLikeReapableOnesToTheNextFrame) {
  struct Reaper : Component {
    std::vector<std::string> reaped;
    void Update() override {
      for (AudioSource* s : GetComponents<AudioSource>()) {
        if (!s->IsPlaying() && s->Time() == 0 && s->Name() == "box") {
          reaped.push_back(s->ClipName());
          Destroy(s);
        }
      }
    }
  };
  GameObject* go = GameObject::Create("box");
  auto* reaper = go->AddComponent<Reaper>();
  auto* shortOne = go->AddComponent<AudioSource>();
  shortOne->SetClip(AudioClip::Create("short", testing::Sine(0.15f, 22050, 1), 1, 22050));
  shortOne->Play();
  auto* longOne = go->AddComponent<AudioSource>();
  longOne->SetClip(AudioClip::Create("long", testing::Sine(1.0f, 22050, 1), 1, 22050));
  longOne->Play();
  Frames(1);
  EXPECT_TRUE(reaper->reaped.empty());
  Frames(1);  // 0.2 s: the short clip is over
  EXPECT_EQ(reaper->reaped, std::vector<std::string>{"short"});
  EXPECT_EQ(go->GetComponents<AudioSource>().size(), 1u);
  longOne->Stop();
  Frames(1);
  EXPECT_EQ(reaper->reaped, (std::vector<std::string>{"short", "long"}));
  EXPECT_TRUE(go->GetComponents<AudioSource>().empty());
  EXPECT_TRUE(AudioSource::All().empty());
}

TEST_F(AudioFrames, MuteSilencesTheChannelAndKeepsTheVolume) {
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(Clip(0.5f));
  source->SetVolume(0.5f);
  source->Play();
  source->SetMute(true);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(source->Player().Volume(), 0.0f);
  source->SetVolume(0.8f);  // still muted
  EXPECT_FLOAT_EQ(source->Player().Volume(), 0.0f);
  source->SetMute(false);
  EXPECT_FLOAT_EQ(source->Player().Volume(), 0.8f);
  EXPECT_TRUE(source->IsPlaying());
}

// One global volume, whatever listeners come and go; extra listeners are found by the usual search
// (the audio manager destroys all but the first) and reported once.
TEST_F(AudioFrames, OneListenerVolume) {
  GameObject* a = GameObject::Create("controller");
  a->AddComponent<AudioListener>();
  AudioListener::SetVolume(0.25f);
  EXPECT_EQ(Mix_MasterVolume(-1), 32);  // the mixer hears it: a quarter of 128

  GameObject* b = GameObject::Create("scene camera");
  b->AddComponent<AudioListener>();
  Frames(3);
  EXPECT_EQ(Warnings("2 audio listeners are enabled"), 1);
  auto listeners = FindObjectsOfType<AudioListener>();
  ASSERT_EQ(listeners.size(), 2u);
  EXPECT_EQ(listeners[0]->GetGameObject(), a);
  for (size_t i = 1; i < listeners.size(); ++i) Destroy(listeners[i]);
  Frames(2);  // destroyed at the end of the first; the second frame finds one
  EXPECT_EQ(FindObjectsOfType<AudioListener>().size(), 1u);
  EXPECT_EQ(AudioListener::ActiveCount(), 1);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.25f);

  // Another scene brings its own again: a fresh warning.
  GameObject::Create("another camera")->AddComponent<AudioListener>();
  Frames(1);
  EXPECT_EQ(Warnings("2 audio listeners are enabled"), 2);

  // Out-of-range and broken values are clamped, not stored.
  AudioListener::SetVolume(3.0f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
  AudioListener::SetVolume(std::nanf(""));
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
}

TEST_F(AudioFrames, EngineShutdownClosesTheDeviceAndGivesTheRealClockBack) {
  ASSERT_TRUE(AudioDevice::IsOpen());
  EXPECT_TRUE(AudioClock::IsManual());
  engine_.reset();
  EXPECT_FALSE(AudioDevice::IsOpen());
  EXPECT_FALSE(AudioClock::IsManual());
}

}  // namespace
}  // namespace engine
