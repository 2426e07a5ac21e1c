// The committed audio index and sounds: every name the game plays is listed, each clip decodes and
// is neither silent nor clipped, and the home music is a loop of 20 to 40 seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "foundation_fixture.h"
#include "game/foundation/audio.h"
#include "game/foundation/audio_manager.h"
#include "game/foundation/sc_static.h"

namespace foundation_test {
namespace {

class ShippedSoundsTest : public FoundationTest {};

TEST_F(ShippedSoundsTest, EveryPlayedNameHasAClipThatSounds) {
  Hollen::AudioManager* manager = Hollen::AudioManager::instance();
  EXPECT_FALSE(engine::Log::Contains("audio index", engine::LogLevel::Warning));
  const std::string names[] = {ScStatic::SFX_BUTTONSOUND, ScStatic::SFX_END_STEP, ScStatic::SFX_Win,
                               ScStatic::SFX_SLIMEDRAG,   ScStatic::MUSIC_HOME,   ScStatic::SFX_SPRAY,
                               ScStatic::SFX_DRYER,       ScStatic::SFX_SHOW_PHOME, ScStatic::SFX_TAKE_PHOME,
                               "SlimeTouch"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // FileNames() gives the folder for each listed name. Stopping here on an unlisted name keeps
    // at() on the next line from throwing.
    ASSERT_EQ(manager->FileNames().count(name), 1u);
    auto clip = engine::Resources::LoadAudioClip(manager->FileNames().at(name) + name);
    ASSERT_NE(clip, nullptr);
    // The samples and the length are read only once loading has ended; a failed load stops the
    // test and prints the clip's own error.
    ASSERT_TRUE(clip->WaitUntilLoaded()) << clip->LoadError();
    const auto pcm = clip->Data();
    int peak = 0;
    double sum = 0;
    for (int16_t s : pcm->samples) {
      // The sample is widened to int first, where the magnitude of -32768 fits as 32768.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    // Loudness as a share of full scale: the floor of 0.02 is about 655 of 32768. A clip without
    // samples gives 0/0, a NaN, which fails the comparison below.
    const double rms = std::sqrt(sum / static_cast<double>(pcm->samples.size())) / 32768.0;
    EXPECT_GT(rms, 0.02) << "silent";
    EXPECT_LT(peak, 32000) << "clipped";
    if (name == ScStatic::MUSIC_HOME) {
      EXPECT_GE(clip->Length(), 20.0f);
      EXPECT_LE(clip->Length(), 40.0f);
    } else {
      EXPECT_LE(clip->Length(), 3.0f) << "an effect is short";
    }
  }
}

TEST_F(ShippedSoundsTest, TheButtonSoundPlaysThroughTheFacade) {
  // Play returns an optional name, so this also fails when nothing was played.
  EXPECT_EQ(Audio::Play(ScStatic::SFX_BUTTONSOUND), "TouchingButton");
  Step();
  EXPECT_TRUE(Audio::IsSoundPlaying("TouchingButton"));
}

}  // namespace
}  // namespace foundation_test
