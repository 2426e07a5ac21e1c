/*
 * Plays generated wave clips through the static Audio calls and checks the returned names, the
 * sources in the scene and the log. The calls reach a single AudioManager, which is made on first
 * use and reads the index then, so a test that wants another index writes it beforehand. Finished
 * sources are reaped and waiting music starts only while Step() runs frames. A play call answers
 * with the bare clip name when it starts, an empty string when there is nothing to play for the
 * name, and nullopt when the play is refused.
 */
#include "game/foundation/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/base/random.h"
#include "foundation_fixture.h"
#include "game/foundation/audio.h"

namespace foundation_test {
namespace {

using Hollen::AudioManager;

// Joins the entries as plain text without escaping, so names and folders passed in must hold no
// markup characters such as & or <. A folder ends in a slash because the resource path is folder
// plus name: Click with fx/ is loaded as fx/Click.
std::string Index(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AudioSerialization>\n  <files>\n";
  for (const auto& [name, folder] : entries) {
    xml += "    <AudioFile>\n      <fileName>" + name + "</fileName>\n      <fullPath>" + folder +
           "</fullPath>\n    </AudioFile>\n";
  }
  return xml + "  </files>\n</AudioSerialization>\n";
}

// Our own small index: two effects, a music track and a name whose clip is missing.
class AudioTest : public FoundationTest {
 protected:
  // The base SetUp has to run first, as dir_ comes from it. The clip lengths matter to the tests
  // that count frames: 0.1 s for Click, 1 s for Long and 2 s for each music track.
  void SetUp() override {
    FoundationTest::SetUp();
    assets_ = dir_ / "assets";
    WriteWav(assets_ / "fx" / "Click.wav", 0.1);
    WriteWav(assets_ / "fx" / "Long.wav", 1.0);
    WriteWav(assets_ / "music" / "Tune.wav", 2.0);
    WriteWav(assets_ / "music" / "Other.wav", 2.0);
    WriteIndex(Index({{"Click", "fx/"}, {"Long", "fx/"}, {"Tune", "music/"}, {"Other", "music/"}, {"Ghost", "fx/"}}));
  }
  // Replaces the whole index. A manager that already exists keeps what it has read, so a test
  // calls this before its first Audio call or destroys the old controller afterwards.
  void WriteIndex(const std::string& text) {
    WriteFile(assets_ / "audio.xml", text);
    engine::Resources::SetRoot(assets_);
  }
  // Finishes the clip's decode now, so the music routine sees it loaded at its next frame.
  static void LoadNow(const std::string& path) { engine::Resources::LoadAudioClip(path)->WaitUntilLoaded(); }

  // Needs a live manager: Existing() makes none and gives null when there is none, so some Audio
  // call has to come first. The music source is not part of this count.
  size_t Sources() const { return AudioManager::Existing()->EffectSources().size(); }

  fs::path assets_;
};

// The refused play still has to build the controller with both child objects and its listener;
// only the effect source is left out.
TEST_F(AudioTest, FirstUseMakesTheControllerAlsoWhileSoundIsOff) {
  Audio::SetSoundEnabled(false);
  EXPECT_EQ(Audio::Play("Click"), std::nullopt);
  AudioManager* manager = AudioManager::Existing();
  ASSERT_NE(manager, nullptr);
  engine::GameObject* controller = manager->GetGameObject();
  EXPECT_EQ(controller->Name(), "_audio controller");
  EXPECT_EQ(controller->GetScene()->Name(), engine::kDontDestroyOnLoadScene);
  EXPECT_EQ(controller->GetTransform()->Find("_music")->GetGameObject(), manager->MusicObject());
  EXPECT_EQ(controller->GetTransform()->Find("_sounds")->GetGameObject(), manager->SoundsObject());
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioListener>().size(), 1u);
  EXPECT_EQ(Sources(), 0u);
  EXPECT_EQ(AudioManager::instance(), manager);  // made once
}

// An unknown name gives an empty string, not nullopt, so a caller can tell it from a refused play.
// The lookup fails before a source is made.
TEST_F(AudioTest, UnknownNameWarnsWithTheIndexToolTextAndMakesNoSource) {
  EXPECT_EQ(Audio::Play("Nope"), std::string());
  EXPECT_TRUE(engine::Log::Contains(
      "Nope was not found. Check the file and do  \"Tools/Audio/Generate Audio\" to generate this file.",
      engine::LogLevel::Warning));
  EXPECT_EQ(Sources(), 0u);
  EXPECT_EQ(Audio::Play("click"), std::string()) << "names are matched case-sensitively";
}

// An exclusive play holds its name in the play list until its source is reaped. With the 0.1 s
// clip, four frames of 0.02 s reach 0.08 s and the name is still held; two more reach 0.12 s, so
// the source is gone and the name can be played again.
TEST_F(AudioTest, ExclusivePlayIsRefusedWhileHeldAndFreeTheFrameAfterItEnds) {
  LoadNow("fx/Click");  // decoded, so it starts at once and its end falls on a known frame
  EXPECT_EQ(Audio::Play("Click"), "Click");
  EXPECT_EQ(Audio::Play("Click"), std::nullopt);
  EXPECT_EQ(AudioManager::Existing()->PlayList(), std::vector<std::string>{"Click"});
  EXPECT_EQ(Sources(), 1u);
  Step(4, 0.02);  // 0.08 s: still playing
  EXPECT_EQ(Audio::Play("Click"), std::nullopt);
  Step(2, 0.02);  // the clip has run out; the frame's reaping frees the name
  EXPECT_TRUE(AudioManager::Existing()->PlayList().empty());
  EXPECT_EQ(Sources(), 0u);
  EXPECT_EQ(Audio::Play("Click"), "Click");
}

// PlayAsync neither checks nor fills the play list, so the same clip may sound twice at once and a
// later exclusive play finds the name free.
TEST_F(AudioTest, OverlappingPlaysMakeASourceEachAndLeaveThePlayListAlone) {
  EXPECT_EQ(Audio::PlayAsync("Long"), "Long");
  EXPECT_EQ(Audio::PlayAsync("Long"), "Long");
  Step();
  std::vector<engine::AudioSource*> sources = AudioManager::Existing()->EffectSources();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->IsPlaying());
  EXPECT_TRUE(sources[1]->IsPlaying());
  EXPECT_TRUE(AudioManager::Existing()->PlayList().empty());
  EXPECT_EQ(Audio::Play("Long"), "Long") << "an exclusive play is not held back by overlapping ones";
}

// Both kinds of slash count as folder separators, and the returned string is the stripped name.
// The given extension plays no part in the lookup: Long.ogg finds Long, whose clip here is a wave
// file.
TEST_F(AudioTest, FolderAndExtensionAreDroppedFromTheGivenName) {
  EXPECT_EQ(Audio::Play("some/folder/Click.wav"), "Click");
  EXPECT_EQ(Audio::PlayAsync("other\\Long.ogg"), "Long");
}

// The volume passed to a play belongs to that source alone and leaves the manager's own volume at
// 1.
TEST_F(AudioTest, VolumeAndLoopReachTheSource) {
  EXPECT_EQ(Audio::Play("Long", 0.3f, true, false), "Long");
  engine::AudioSource* source = AudioManager::Existing()->EffectSources().at(0);
  EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
  EXPECT_TRUE(source->Loop());
  EXPECT_FLOAT_EQ(AudioManager::Existing()->soundVolume(), 1.0f);
  // Setting the manager's volume overwrites that of sources already playing. It does not scale
  // them: 0.3 becomes 0.5, not 0.15.
  AudioManager::Existing()->SetSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
}

// The index knows the name, so a source is made, but it has no clip and is reaped on the next
// frame.
TEST_F(AudioTest, MissingClipPlaysNothingIsReapedAndKeepsItsNameHeld) {
  EXPECT_EQ(Audio::Play("Ghost"), std::string());
  EXPECT_EQ(Sources(), 1u);
  Step();
  EXPECT_EQ(Sources(), 0u);
  // The reaping frees names by clip name, and this source had none.
  EXPECT_EQ(Audio::Play("Ghost"), std::nullopt);
  // An overlapping play does not look at held names, so it gets as far as the missing clip again
  // and answers with an empty string instead of nullopt.
  EXPECT_EQ(Audio::PlayAsync("Ghost"), std::string());
}

// Switching sound off only blocks new plays. The running source is left alone, and Pause() must
// not set the paused state either.
TEST_F(AudioTest, SoundOffRefusesNewEffectsButLetsPlayingOnesRun) {
  EXPECT_EQ(Audio::Play("Long"), "Long");
  Audio::SetSoundEnabled(false);
  EXPECT_EQ(Audio::Play("Click"), std::nullopt);
  EXPECT_EQ(Audio::PlayAsync("Click"), std::nullopt);
  Audio::Pause();  // nothing while sound is off
  EXPECT_FALSE(Audio::paused());
  Step(10);
  EXPECT_TRUE(AudioManager::Existing()->EffectSources().at(0)->IsPlaying());
}

// The reaping has to tell a paused source from a finished one, although neither is advancing. A
// hundred frames pass here to show that the pause keeps the source, its name and its position.
TEST_F(AudioTest, PausedEffectCountsAsPlayingAndIsNotReaped) {
  Audio::Play("Long");
  Step(5);
  Audio::Pause();
  EXPECT_TRUE(Audio::paused());
  Step(100);
  ASSERT_EQ(Sources(), 1u);
  engine::AudioSource* source = AudioManager::Existing()->EffectSources()[0];
  EXPECT_TRUE(source->IsPaused());
  EXPECT_TRUE(Audio::IsSoundPlaying("Long"));
  // Read before resuming, so the comparison below shows that playback goes on from the paused
  // position and does not start over.
  const float at = source->Time();
  Audio::Resume();
  EXPECT_FALSE(Audio::paused());
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), at);
}

// Paused at once, before any time passed: the source is at 0 but must not be taken for finished.
TEST_F(AudioTest, EffectPausedInTheFrameItStartedSurvives) {
  Audio::Play("Long");
  Audio::Pause();
  Step(3);
  EXPECT_EQ(Sources(), 1u);
  Audio::Resume();
  Step();
  EXPECT_TRUE(AudioManager::Existing()->EffectSources().at(0)->IsPlaying());
}

// Each row gives the argument for Stop() and which of two looping effects it should end. Tune is
// in the index and is playing as music, but no effect uses it, so stopping by that name changes
// nothing. The music has to survive every row, the null one included.
TEST_F(AudioTest, StopTable) {
  const struct {
    const char* what;
    std::optional<std::string> id;
    bool clickStops, longStops;
  } cases[] = {
      {"null stops every effect", std::nullopt, true, true},
      {"empty stops nothing", std::string(), false, false},
      {"a clip name stops that clip", std::string("Long"), false, true},
      {"an unknown name stops nothing", std::string("Tune"), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the looping effects left by the row before. They never end by themselves and would
    // otherwise still count as playing in this row; the frame that follows reaps them.
    Audio::Stop(std::nullopt);
    Step();
    LoadNow("music/Tune");
    Audio::PlayBackgroundMusic("Tune");
    // Looped, so that only Stop() can end the effect. Click lasts just 0.1 s and might otherwise
    // run out and look stopped.
    Audio::PlayAsync("Click", 1.0f, true);
    Audio::PlayAsync("Long", 1.0f, true);
    Step();
    ASSERT_TRUE(Audio::isBackgroundMusicPlaying());
    Audio::Stop(c.id);
    // Stopped sources still count until they are reaped on the next frame.
    EXPECT_TRUE(Audio::IsSoundPlaying("Click"));
    Step();
    EXPECT_EQ(Audio::IsSoundPlaying("Click"), !c.clickStops);
    EXPECT_EQ(Audio::IsSoundPlaying("Long"), !c.longStops);
    EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  }
  // The last row stopped nothing, so both effects are still playing here and an empty name must
  // match neither.
  EXPECT_FALSE(Audio::IsSoundPlaying(""));
}

// The controller carries the listener that has to remain; one added elsewhere in the scene is
// destroyed by the manager during its frames.
TEST_F(AudioTest, ASceneListenerIsRemovedOnTheNextFrame) {
  AudioManager::instance();
  engine::Ref<engine::AudioListener> extra = engine::GameObject::Create("camera")->AddComponent<engine::AudioListener>();
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioListener>().size(), 2u);
  Step(2);
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioListener>().size(), 1u);
  // The Ref turns false once its component is destroyed, which makes this check valid where a
  // plain pointer would dangle.
  EXPECT_FALSE(extra);
  EXPECT_NE(AudioManager::Existing()->GetComponent<engine::AudioListener>(), nullptr);
}

TEST_F(AudioTest, MusicWaitsForItsClipThenLoops) {
  Audio::PlayBackgroundMusic("Tune");
  AudioManager* manager = AudioManager::Existing();
  engine::AudioSource* music = manager->BackgroundMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetGameObject(), manager->MusicObject());
  EXPECT_TRUE(music->Loop());
  EXPECT_FLOAT_EQ(music->Volume(), 0.75f);
  // The clip decodes on a worker thread, which may already be done by now: the music may play only
  // once it is.
  std::shared_ptr<engine::AudioClip> tune = engine::Resources::LoadAudioClip("music/Tune");
  // The check is made only while the decode is unfinished. On a fast machine the worker may be
  // done already, and then nothing is claimed about this moment.
  if (tune->LoadState() != engine::AudioDataLoadState::Loaded) {
    EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  }
  LoadNow("music/Tune");
  Step();
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  EXPECT_FALSE(Audio::pausedBackground());
  Step(150, 0.02);  // past the 2 s clip: it loops
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  EXPECT_TRUE(manager->EffectSources().empty()) << "the music source is never an effect";
}

// With music off, the call still makes the source and waits for the clip, but leaves it paused.
// That way a later resume has something to start once music is allowed again.
TEST_F(AudioTest, MusicStartedWhileMusicIsOffEndsPausedAndResumesWhenSwitchedOn) {
  Audio::SetMusicEnabled(false);
  LoadNow("music/Tune");
  Audio::PlayBackgroundMusic("Tune");
  Step(3);
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  EXPECT_TRUE(Audio::pausedBackground());
  Audio::ResumeBackgroundMusic();  // nothing while music is off
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  Audio::SetMusicEnabled(true);
  Audio::ResumeBackgroundMusic();
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  EXPECT_FALSE(Audio::pausedBackground());
}

// The name is looked up before the current track is touched, so a failed lookup only warns. A
// known name stops the old source at once and removes it by the next frame.
TEST_F(AudioTest, NewMusicReplacesTheOldAndAnUnknownNameKeepsIt) {
  LoadNow("music/Tune");
  LoadNow("music/Other");
  Audio::PlayBackgroundMusic("Tune");
  Step();
  // Held as a Ref because the source is destroyed later in the test, and the check after that
  // relies on the Ref turning false.
  engine::Ref<engine::AudioSource> old = AudioManager::Existing()->BackgroundMusic();
  Audio::PlayBackgroundMusic("Missing");
  EXPECT_TRUE(engine::Log::Contains("Missing was not found.", engine::LogLevel::Warning));
  Step();
  EXPECT_EQ(AudioManager::Existing()->BackgroundMusic(), old.Get());
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());

  Audio::PlayBackgroundMusic("Other");
  EXPECT_FALSE(old->IsPlaying()) << "stopped before the new clip loads";
  Step();
  EXPECT_FALSE(old);
  EXPECT_EQ(AudioManager::Existing()->BackgroundMusic()->ClipName(), "Other");
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
}

// A second call while the first still waits for its clip: both routines follow the newest source.
TEST_F(AudioTest, TwoWaitingMusicCallsBothStartTheNewestTrack) {
  Audio::PlayBackgroundMusic("Tune");
  Audio::PlayBackgroundMusic("Other");
  // Only the newer clip is forced to finish loading. The routine of the first call must not start
  // Tune or put its source back.
  LoadNow("music/Other");
  Step();
  EXPECT_EQ(AudioManager::Existing()->BackgroundMusic()->ClipName(), "Other");
  EXPECT_TRUE(Audio::isBackgroundMusicPlaying());
  Step(2);
  // The source made by the first call has to be gone too, not merely silent, so a single one is
  // left in the whole scene.
  EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 1u);
}

TEST_F(AudioTest, MusicWhoseClipIsMissingEndsWithAWarning) {
  // The name is in the index, but its path becomes nowhere/Tune, where there is no file. This gets
  // past the lookup and fails only when the clip is fetched.
  WriteIndex(Index({{"Tune", "nowhere/"}}));
  Audio::PlayBackgroundMusic("Tune");
  Step(3);
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  EXPECT_TRUE(engine::Log::Contains("the music \"Tune\" has no audio clip", engine::LogLevel::Warning));
  // A count of zero shows that the routine gave up instead of waiting forever for a clip that will
  // not come.
  EXPECT_EQ(AudioManager::Existing()->Routines().Count(), 0u);
}

TEST_F(AudioTest, MusicWhoseClipCannotBeDecodedEndsWithAWarning) {
  // Overwrites the valid wave file from SetUp before anything loads it. Unlike a missing file,
  // this one yields a clip object whose decode fails.
  WriteFile(assets_ / "music" / "Tune.wav", "RIFF, but not really a wave file");
  Audio::PlayBackgroundMusic("Tune");
  // The wait has to return after a failed decode as well, or the test would hang here.
  engine::Resources::LoadAudioClip("music/Tune")->WaitUntilLoaded();
  Step(2);
  EXPECT_FALSE(Audio::isBackgroundMusicPlaying());
  EXPECT_TRUE(engine::Log::Contains("cannot be loaded", engine::LogLevel::Warning));
  EXPECT_EQ(AudioManager::Existing()->Routines().Count(), 0u);
}

// The manager forgets the source and its paused state at once, while the component itself leaves
// the scene only with the next frame.
TEST_F(AudioTest, StopBackgroundMusicRemovesTheSource) {
  LoadNow("music/Tune");
  Audio::PlayBackgroundMusic("Tune");
  Step();
  Audio::PauseBackgroundMusic();
  EXPECT_TRUE(Audio::pausedBackground());
  Audio::StopBackgroundMusic();
  EXPECT_FALSE(Audio::pausedBackground());
  EXPECT_EQ(AudioManager::Existing()->BackgroundMusic(), nullptr);
  Step();
  EXPECT_TRUE(engine::FindObjectsOfType<engine::AudioSource>().empty());
}

TEST_F(AudioTest, ADestroyedControllerIsMadeAgainWithTheIndexReadAgain) {
  AudioManager::instance();
  engine::Destroy(AudioManager::Existing()->GetGameObject());
  // Destroy() takes effect when a frame runs, so without this step Existing() would be checked too
  // early.
  Step();
  EXPECT_EQ(AudioManager::Existing(), nullptr);
  EXPECT_EQ(Audio::Play("Click"), "Click");
  EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
}

// Each row replaces the index, gives the warning it should cause and lists the names that must
// still play. Three entries with Click twice leave two names, and the folder of the first Click,
// fx/, wins over elsewhere/.
TEST_F(AudioTest, BadIndexesWarnAndTheManagerWorksWithWhatItRead) {
  const struct {
    const char* what;
    std::optional<std::string> index;  // nullopt: no resource at all
    const char* warning;
    std::vector<std::string> playable;
  } cases[] = {
      {"missing", std::nullopt, "the audio index \"audio\" is missing", {}},
      {"not XML", "<AudioSerialization><files><AudioFile>", "cannot be read", {}},
      {"another root", "<Sounds><files/></Sounds>", "cannot be read", {}},
      {"a repeated name", Index({{"Click", "fx/"}, {"Long", "fx/"}, {"Click", "elsewhere/"}}),
       "repeats the name \"Click\"", {"Click", "Long"}},
      {"an entry without a name", Index({{"", "fx/"}, {"Long", "fx/"}}), "without a fileName", {"Long"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two rows expect the same warning text, so an entry left from one of them would satisfy the
    // other.
    engine::Log::ClearEntries();
    fs::remove(assets_ / "audio.xml");
    if (c.index) WriteIndex(*c.index);
    // Needed for the row without an index, where WriteIndex() is not called and would not set the
    // root.
    engine::Resources::SetRoot(assets_);
    // The index is read only when a manager is made. The old one has to be destroyed, and a frame
    // run, before instance() reads this row's file.
    if (AudioManager* old = AudioManager::Existing()) engine::Destroy(old->GetGameObject());
    Step();
    AudioManager* manager = AudioManager::instance();
    EXPECT_TRUE(engine::Log::Contains(c.warning, engine::LogLevel::Warning));
    EXPECT_EQ(manager->FileNames().size(), c.playable.size());
    for (const std::string& name : c.playable) EXPECT_EQ(Audio::PlayAsync(name), name);
    // Tune is in none of these indexes, so a hit would mean that entries of an earlier index were
    // kept.
    EXPECT_EQ(Audio::PlayAsync("Tune"), std::string());
    auto click = manager->FileNames().find("Click");
    if (click != manager->FileNames().end()) {
      EXPECT_EQ(click->second, "fx/") << "the first entry of a name is kept";
    }
  }
}

// The fixed seed makes the pick repeatable, yet either name is accepted, so the test does not
// depend on the generator's sequence. An empty list is logged as an error, not as a warning like
// an unknown name.
TEST_F(AudioTest, RandomPlaysPickFromTheListAndAnEmptyListPlaysNothing) {
  engine::Random::InitState(7);
  const std::optional<std::string> played = Audio::PlayAsyncRandom({"Click", "Long"});
  ASSERT_TRUE(played);
  EXPECT_TRUE(*played == "Click" || *played == "Long");
  EXPECT_EQ(Audio::PlayRandom({}), std::string());
  EXPECT_TRUE(engine::Log::Contains("no names", engine::LogLevel::Error));
}

// Needs no fixture, as it goes from object to text and back without a manager. The second name
// holds & and <, which the writer must escape and the reader must restore; the Index() helper
// above does no such escaping.
TEST(AudioIndexTest, WrittenIndexReadsBackEntryForEntry) {
  Hollen::AudioSerialization index;
  index.AddAudio("TouchingButton", "audio/");
  index.AddAudio("Win & <Fanfare>", "audio/");
  const std::string text = AudioManager::Serialize(index);
  engine::ReadResult<Hollen::AudioSerialization> back = AudioManager::Deserialize<Hollen::AudioSerialization>(text);
  ASSERT_TRUE(back) << back.Error();
  ASSERT_EQ(back.Value().files.size(), 2u);
  EXPECT_EQ(back.Value().files[1].fileName, "Win & <Fanfare>");
  EXPECT_EQ(back.Value().files[1].fullPath, "audio/");
}

}  // namespace
}  // namespace foundation_test
