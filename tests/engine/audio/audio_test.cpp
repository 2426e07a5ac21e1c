/*
 * Checks playback state, clip loading and the global volume at the level of AudioPlayer and
 * AudioClip, without components or an engine. The fixture closes the shared device and puts the
 * clock under manual control, so positions follow exact Advance() steps instead of real time.
 * Table-driven tests run scripts of player calls, with and without a device, and feed clips from
 * WAV and Ogg bytes built in memory and written to a temporary directory. Device, clock, log,
 * listener volume and the driver variable are process-wide, so the fixture sets them again before
 * a test relies on them.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

using testing::Sine;
using testing::TempDir;
using testing::WavBytes;
using testing::WriteBytes;

// Encodes float frames as Ogg Vorbis with libvorbisenc.
std::vector<uint8_t> OggBytes(const std::vector<float>& samples, int rate, int channels) {
  // The info struct is set up first and cleared last, because the encoder state keeps a pointer to
  // it.
  vorbis_info vi;
  vorbis_info_init(&vi);
  // The last argument is the encoder's quality, on a scale that runs from -0.1 to 1, and not a bit
  // rate.
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number tells logical streams in one file apart; with a single stream here, any
  // value will do.
  ogg_stream_init(&os, 7);
  std::vector<uint8_t> out;
  // A page's header and body lie in separate buffers owned by the ogg stream and are overwritten
  // by later calls, so both are copied out at once.
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  // A Vorbis stream opens with three header packets in this order: identification, comments,
  // codebooks. A decoder needs all three before the first audio packet.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing, unlike pageout, also emits pages that are not full, so the audio begins on a fresh
  // page as the format requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) append(page);
  // A frame is one sample for each channel: 8 interleaved stereo values make 4 frames.
  size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t at = 0;
  bool eos = false;
  // Feeds up to 1024 frames a turn. Half a second of mono at 22050 Hz is 11025 frames: ten full
  // turns, one of 785, then an empty one that ends the stream.
  while (!eos) {
    size_t n = std::min<size_t>(1024, frames - at);
    if (n == 0) {
      // Writing zero frames tells the encoder that the input is over. Without it no packet would
      // carry the end mark and the loop would not finish.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      // The encoder lends one buffer per channel, so the interleaved input is split here: for
      // stereo, frame 3 is read from samples 6 and 7.
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    // The encoder looks ahead, so a chunk may give no block yet or several; blocks are drained
    // before more input goes in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is asked for here, as the bitrate manager hands the packets out below.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        // Normally waits for a full page, but once the last packet is in, it also releases the
        // partly filled final page, which carries the end mark.
        while (ogg_stream_pageout(&os, &page) != 0) {
          append(page);
          if (ogg_page_eos(&page) != 0) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Every test starts on the dummy driver with a manual clock and a fresh device.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    // Overwrites the variable, which also undoes the missing driver that an earlier test may have
    // set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Closed after the driver is chosen, so the next open starts the device anew with that driver.
    AudioDevice::Close();
    // The clock starts away from zero, so a player that reported the clock's reading instead of
    // its own position would be noticed.
    AudioClock::UseManual(100.0);
    AudioListener::SetVolume(1.0f);
  }
  void TearDown() override {
    AudioDevice::Close();
    // Puts the real clock back, since the manual one would otherwise stay in force for later tests
    // in the same process.
    AudioClock::UseReal();
  }
  // A one-second clip made from samples.
  static std::shared_ptr<AudioClip> Tone(float seconds = 1.0f) {
    return AudioClip::Create("tone", Sine(seconds, 22050, 1), 1, 22050);
  }
};

// --- source state machine -------------------------------------------------------------------

enum class Op { Play, Pause, UnPause, Stop, Advance, SetTime, LoopOn, LoopOff };
// One call in a script. The value is in seconds and is read for Advance and SetTime only.
struct Step {
  Op op;
  double value = 0;
};
// A script together with the state expected after its last step; the steps in between are not
// checked.
struct StateCase {
  const char* name;
  std::vector<Step> steps;
  bool playing;
  bool paused;
  float time;
};

// The boolean in the parameter says whether a device can be opened. Both runs share one set of
// expectations, so a player without a device must keep the same time as one with it.
class SourceStates : public AudioTest, public ::testing::WithParamInterface<std::tuple<StateCase, bool>> {};

TEST_P(SourceStates, FollowTheTable) {
  const auto& [c, withDevice] = GetParam();
  // Set before Open(), which is expected to fail with an unknown driver name.
  if (!withDevice) setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(AudioDevice::Open(), withDevice);
  AudioPlayer source;
  source.SetClip(Tone(1.0f));
  for (const Step& s : c.steps) {
    switch (s.op) {
      case Op::Play: source.Play(); break;
      case Op::Pause: source.Pause(); break;
      case Op::UnPause: source.UnPause(); break;
      case Op::Stop: source.Stop(); break;
      // Time passes nowhere else in the script, so results do not depend on how fast the test
      // runs.
      case Op::Advance: AudioClock::Advance(s.value); break;
      case Op::SetTime: source.SetTime(static_cast<float>(s.value)); break;
      case Op::LoopOn: source.SetLoop(true); break;
      case Op::LoopOff: source.SetLoop(false); break;
    }
  }
  // Play() must not have changed whether a device is open.
  EXPECT_EQ(AudioDevice::IsOpen(), withDevice);
  EXPECT_EQ(source.IsPlaying(), c.playing);
  EXPECT_EQ(source.IsPaused(), c.paused);
  EXPECT_NEAR(source.Time(), c.time, 1e-4);
}

using enum Op;
// The clip lasts 1 s. LoopOffMidPassEndsThatPass: 1.5 s in, the loop is 0.5 s into its second
// pass; with looping off, 0.6 s more passes the end, so the player stops at 0.
// LoopAfterSeekWrapsToStart: 0.9 + 0.2 wraps to 0.1, not back to the point sought, and 0.3 more
// gives 0.4. A start position past the end is ignored while stopped, but a seek past it during
// play finishes the sound.
const StateCase kStateCases[] = {
    {"NeverStarted", {}, false, false, 0},
    {"Play", {{Play}}, true, false, 0},
    {"PlayAndRun", {{Play}, {Advance, 0.25}}, true, false, 0.25f},
    {"PauseKeepsTime", {{Play}, {Advance, 0.25}, {Pause}, {Advance, 5}}, false, true, 0.25f},
    {"UnPauseContinues", {{Play}, {Advance, 0.25}, {Pause}, {Advance, 5}, {UnPause}, {Advance, 0.1}}, true, false, 0.35f},
    {"PlayOnPausedContinues", {{Play}, {Advance, 0.25}, {Pause}, {Play}, {Advance, 0.1}}, true, false, 0.35f},
    {"PlayOnPlayingRestarts", {{Play}, {Advance, 0.6}, {Play}, {Advance, 0.1}}, true, false, 0.1f},
    {"EndStopsAndRewinds", {{Play}, {Advance, 1.01}}, false, false, 0},
    {"PausedPastEndStaysPaused", {{Play}, {Advance, 0.9}, {Pause}, {Advance, 10}}, false, true, 0.9f},
    {"StopRewinds", {{Play}, {Advance, 0.5}, {Stop}}, false, false, 0},
    {"StopWhilePaused", {{Play}, {Advance, 0.5}, {Pause}, {Stop}}, false, false, 0},
    {"UnPauseWhenStoppedDoesNothing", {{UnPause}}, false, false, 0},
    {"PauseWhenStoppedDoesNothing", {{Pause}, {Advance, 0.3}}, false, false, 0},
    {"UnPauseAfterEndDoesNothing", {{Play}, {Advance, 2}, {UnPause}}, false, false, 0},
    {"LoopWraps", {{LoopOn}, {Play}, {Advance, 2.25}}, true, false, 0.25f},
    {"LoopOffMidPassEndsThatPass", {{LoopOn}, {Play}, {Advance, 1.5}, {LoopOff}, {Advance, 0.6}}, false, false, 0},
    {"LoopOnMidPassKeepsGoing", {{Play}, {Advance, 0.5}, {LoopOn}, {Advance, 0.75}}, true, false, 0.25f},
    {"StartPositionSetWhileStopped", {{SetTime, 0.4}, {Play}, {Advance, 0.1}}, true, false, 0.5f},
    {"StartPositionPastEndIgnored", {{SetTime, 7}, {Play}}, true, false, 0},
    {"SeekWhilePlaying", {{Play}, {Advance, 0.1}, {SetTime, 0.8}, {Advance, 0.1}}, true, false, 0.9f},
    {"SeekPastEndFinishes", {{Play}, {SetTime, 3}}, false, false, 0},
    {"SeekWhilePausedStaysPaused", {{Play}, {Pause}, {SetTime, 0.7}, {Advance, 1}}, false, true, 0.7f},
    {"LoopAfterSeekWrapsToStart", {{LoopOn}, {Play}, {SetTime, 0.9}, {Advance, 0.2}, {Advance, 0.3}}, true, false, 0.4f},
};

INSTANTIATE_TEST_SUITE_P(Table, SourceStates, ::testing::Combine(::testing::ValuesIn(kStateCases), ::testing::Bool()),
                         [](const auto& p) {
                           // Test names must be unique within the suite, so the suffix separates
                           // the two runs of a case.
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) ? "_Device" : "_Silent");
                         });

// Nothing opens the device beforehand, so the first Play() meets the failure. Both players still
// count as playing, and the second adds no further warning.
TEST_F(AudioTest, SilentWithoutDeviceAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioPlayer a, b;
  a.SetClip(Tone());
  b.SetClip(Tone());
  a.Play();
  b.Play();
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying());
  int warnings = 0;
  for (const LogEntry& e : Log::Entries())
    if (e.level == LogLevel::Warning && e.message.find("sounds are silent") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

// Forty is well above the 8 channels SDL_mixer starts with by default. The clock is not advanced,
// so no player reaches its end during the test.
TEST_F(AudioTest, ChannelsGrowWithSourcesPlayingAtOnce) {
  auto clip = Tone();
  std::vector<std::unique_ptr<AudioPlayer>> sources;
  for (int i = 0; i < 40; ++i) {
    sources.push_back(std::make_unique<AudioPlayer>());
    sources.back()->SetClip(clip);
    sources.back()->Play();
  }
  ASSERT_TRUE(AudioDevice::IsOpen());
  EXPECT_GE(AudioDevice::AllocatedChannels(), 40);
  for (auto& s : sources) EXPECT_TRUE(s->IsPlaying());
  // The mixer really plays each of them on a channel of its own.
  int busy = 0;
  for (int ch = 0; ch < AudioDevice::AllocatedChannels(); ++ch) busy += AudioDevice::ChannelPlaying(ch) ? 1 : 0;
  EXPECT_EQ(busy, 40);
  // Stopped sources give their channels back; new plays reuse them instead of growing.
  int allocated = AudioDevice::AllocatedChannels();
  // All are stopped before any plays again, so forty channels are free at once and the pool has no
  // need to grow.
  for (auto& s : sources) s->Stop();
  for (auto& s : sources) s->Play();
  EXPECT_EQ(AudioDevice::AllocatedChannels(), allocated);
}

// The player must hold on to the samples it is playing by itself, as the clip reports Unloaded
// while the sound goes on. The clip comes from a file, which lets the second Play() read the data
// again.
TEST_F(AudioTest, UnloadingAClipWhilePlayingKeepsTheSoundIntact) {
  TempDir dir;
  WriteBytes(dir.Path() / "a.wav", WavBytes(Sine(0.5f, 22050, 1), 22050, 1, 16));
  auto clip = AudioClip::FromFile(dir.Path() / "a.wav", "a");
  ASSERT_TRUE(clip->WaitUntilLoaded());
  AudioPlayer source;
  source.SetClip(clip);
  source.Play();
  ASSERT_TRUE(source.IsPlaying());
  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
  AudioClock::Advance(0.2);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.2f, 1e-4);
  // Play again reloads the clip.
  source.Stop();
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  // Either Loading or Loaded is right here, since the decode runs in the background.
  EXPECT_NE(clip->LoadState(), AudioDataLoadState::Unloaded);
  ASSERT_TRUE(clip->WaitUntilLoaded());
  EXPECT_TRUE(source.IsPlaying());  // takes the data, as the audio system's look every frame does
  // The check above must come before this step: the player counts from the moment it takes the
  // data, so it has to take it before the clock moves.
  AudioClock::Advance(0.1);
  EXPECT_NEAR(source.Time(), 0.1f, 1e-4);
}

// The clip's file is a pipe, so its decode waits until the test writes the bytes: Play() must return
// before that, the source counting as playing at 0 until the data is there.
TEST_F(AudioTest, PlayDoesNotWaitForTheClipToDecode) {
  TempDir dir;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool plays;
  } cases[] = {
      {"a clip that decodes", WavBytes(Sine(0.5f, 22050, 1), 22050, 1, 16), true},
      {"a clip that fails", {'n', 'o', 'i', 's', 'e'}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pipe = dir.Path() / (std::string(c.what) + ".wav");
    // Opening a pipe for reading blocks until someone opens it for writing, which holds the decode
    // in its loading state for as long as the test likes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto clip = AudioClip::FromFile(pipe, "piped");
    // Both players share one clip, and the pipe delivers its bytes once, so the two Play() calls
    // have to share a single load.
    AudioPlayer source, paused;
    source.SetClip(clip);
    paused.SetClip(clip);

    // The writer waits for the go (or, should Play() block on the pipe, for a while) before it writes.
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    // Runs on a thread of its own because opening the pipe for writing blocks in turn until the
    // decoder opens it. No fatal assertion may stand between here and the join: leaving the scope
    // with the thread unjoined would end the process.
    std::thread writer([&] {
      std::unique_lock lock(m);
      // The predicate covers a go given before the wait begins. The time limit turns a blocking
      // Play() into a failed check below instead of a hang.
      cv.wait_for(lock, std::chrono::seconds(10), [&] { return go; });
      lock.unlock();
      WriteBytes(pipe, c.bytes);
    });
    source.Play();
    paused.Play();
    paused.Pause();
    // State is only recorded while the writer is held back, and compared after the join.
    const AudioDataLoadState during = clip->LoadState();
    // These 0.3 s pass before the data arrives and must not count: the later position is 0.2, not
    // 0.5.
    AudioClock::Advance(0.3);
    const bool playingWhileLoading = source.IsPlaying();
    const float timeWhileLoading = source.Time();
    {
      std::lock_guard lock(m);
      go = true;
    }
    cv.notify_one();
    writer.join();
    EXPECT_EQ(during, AudioDataLoadState::Loading) << "Play() waited for the decode";
    EXPECT_TRUE(playingWhileLoading);
    EXPECT_EQ(timeWhileLoading, 0.0f);

    EXPECT_EQ(clip->WaitUntilLoaded(), c.plays);
    // Besides checking, this lets the player take the data before the clock moves, so its time
    // runs from this point.
    EXPECT_EQ(source.IsPlaying(), c.plays);
    AudioClock::Advance(0.2);
    EXPECT_NEAR(source.Time(), c.plays ? 0.2f : 0.0f, 1e-4) << "heard from when the data came";
    // A pause made during loading outlasts a successful load, while a failed one drops it and
    // leaves the player stopped.
    EXPECT_EQ(paused.IsPaused(), c.plays);
    EXPECT_EQ(paused.Time(), 0.0f);
    paused.UnPause();
    EXPECT_EQ(paused.IsPlaying(), c.plays);
  }
}

// Covers a player with no clip, whose name is empty and whose Play() does nothing, and then a clip
// swapped in during play, which stops the sound without starting the new one.
TEST_F(AudioTest, NewClipStopsTheSourceAndNamesIt) {
  AudioPlayer source;
  EXPECT_EQ(source.ClipName(), "");
  source.Play();  // no clip: nothing happens
  EXPECT_FALSE(source.IsPlaying());
  source.SetClip(Tone());
  source.Play();
  auto other = AudioClip::Create("other", Sine(1, 8000, 2), 2, 8000);
  source.SetClip(other);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.ClipName(), "other");
}

// --- clips ----------------------------------------------------------------------------------

struct FormatCase {
  const char* name;
  const char* file;
  int rate;
  int channels;
  int bits;  // 0 = Ogg Vorbis
  float seconds;
};

class ClipFormats : public AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ClipFormats, LoadWithTheirLength) {
  const FormatCase& c = GetParam();
  TempDir dir;
  auto samples = Sine(c.seconds, c.rate, c.channels);
  WriteBytes(dir.Path() / c.file, c.bits == 0 ? OggBytes(samples, c.rate, c.channels) : WavBytes(samples, c.rate, c.channels, c.bits));
  auto clip = AudioClip::FromFile(dir.Path() / c.file, c.name);
  // Creating the clip does not read the file, so its length is unknown and given as 0 until a load
  // finishes.
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
  EXPECT_EQ(clip->Length(), 0.0f);
  auto op = clip->LoadAsync();
  AudioDataLoadState early = clip->LoadState();
  // A short file may be decoded before this line runs, so both states are accepted.
  EXPECT_TRUE(early == AudioDataLoadState::Loading || early == AudioDataLoadState::Loaded);
  ASSERT_TRUE(clip->WaitUntilLoaded()) << clip->LoadError();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Progress(), 1.0f);
  // The tolerance is about 88 frames at 44100 Hz, room for rounding when the rate is converted.
  EXPECT_NEAR(clip->Length(), c.seconds, 0.002);
  // Decoded data is converted to one rate, so the 22050 and 48000 Hz files report 44100 as well.
  EXPECT_EQ(clip->Frequency(), 44100);
  // The decoded sound is not silent (a wrong conversion gives zeros or noise of another length).
  auto pcm = clip->Data();
  int16_t peak = 0;
  for (int16_t s : pcm->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  // The bounds are roughly 0.24 and 0.61 of full 16-bit scale, so silence and full-scale noise
  // both fail.
  EXPECT_GT(peak, 8000);
  EXPECT_LT(peak, 20000);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipFormats,
                         ::testing::Values(FormatCase{"Wav8Mono", "a.wav", 22050, 1, 8, 0.5f},
                                           FormatCase{"Wav16Stereo", "b.wav", 44100, 2, 16, 0.25f},
                                           FormatCase{"Wav16Mono48k", "c.wav", 48000, 1, 16, 0.3f},
                                           FormatCase{"OggMono", "d.ogg", 22050, 1, 0, 0.5f},
                                           FormatCase{"OggStereo", "e.ogg", 44100, 2, 0, 0.4f}),
                         [](const auto& p) { return std::string(p.param.name); });

// The bytes come from a function, so they are built when the test runs and not while the table is
// set up. The reason needs to be only a part of the load error.
struct DamagedCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
  const char* reason;
};

std::vector<uint8_t> Text() { return {'h', 'e', 'l', 'l', 'o'}; }
std::vector<uint8_t> Empty() { return {}; }
// Thirty bytes is less than the usual 44-byte PCM header, so the file ends before any sample data.
std::vector<uint8_t> WavHeaderOnly() {
  auto b = WavBytes(Sine(0.1f, 8000, 1), 8000, 1, 16);
  b.resize(30);
  return b;
}
// The header is complete but announces no samples, which is reported differently from a damaged
// file.
std::vector<uint8_t> WavNoSamples() { return WavBytes({}, 8000, 1, 16); }
// The four opening letters are those of a real Ogg page, so the file is taken for Ogg and fails in
// the decoder, not at the format check.
std::vector<uint8_t> OggGarbage() {
  std::vector<uint8_t> b = {'O', 'g', 'g', 'S'};
  b.resize(4000, 0x5a);
  return b;
}
// The first page, with the identification header, takes 58 bytes (27 of page header, 1 of segment
// table, 30 of packet). A cut at 60 leaves two bytes of the next page, and the other headers are
// lost.
std::vector<uint8_t> OggTruncated() {
  auto b = OggBytes(Sine(0.5f, 22050, 1), 22050, 1);
  b.resize(60);
  return b;
}

const DamagedCase kDamaged[] = {
    {"Text", Text, "neither WAV nor Ogg Vorbis"},
    {"Empty", Empty, "empty"},
    {"WavHeaderOnly", WavHeaderOnly, "damaged WAV"},
    {"WavNoSamples", WavNoSamples, "no audio samples"},
    {"OggGarbage", OggGarbage, "damaged Ogg Vorbis"},
    {"OggTruncated", OggTruncated, "damaged Ogg Vorbis"},
};

class DamagedClips : public AudioTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedClips, FailWithAReasonAndNeverPlay) {
  const DamagedCase& c = GetParam();
  TempDir dir;
  // The Ogg cases are written under this name too and still expect Ogg errors: the format is
  // judged by content, not by extension.
  WriteBytes(dir.Path() / "bad.wav", c.bytes());
  auto clip = AudioClip::FromFile(dir.Path() / "bad.wav", "bad");
  EXPECT_FALSE(clip->WaitUntilLoaded());
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Failed);
  EXPECT_NE(clip->LoadError().find(c.reason), std::string::npos) << clip->LoadError();
  EXPECT_TRUE(Log::Contains("Audio clip \"bad\"", LogLevel::Error));
  // Asking again for a failed clip must give a finished operation, or a caller waiting on it would
  // wait forever.
  EXPECT_TRUE(clip->LoadAsync()->IsDone());
  AudioPlayer source;
  source.SetClip(clip);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);
  // A failed clip can be unloaded and tried again.
  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Unloaded);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedClips, ::testing::ValuesIn(kDamaged),
                         [](const auto& p) { return std::string(p.param.name); });

// The path goes to the log, while the clip's own error gives the cause.
TEST_F(AudioTest, MissingFileFailsAndNamesIt) {
  auto clip = AudioClip::FromFile("/nonexistent/squish/x.wav", "x");
  EXPECT_FALSE(clip->WaitUntilLoaded());
  EXPECT_TRUE(Log::Contains("/nonexistent/squish/x.wav", LogLevel::Error));
  EXPECT_NE(clip->LoadError().find("cannot open"), std::string::npos);
}

// Refused in turn: no samples, three values that do not divide into stereo frames, three channels,
// and a rate of zero. Each gives null, not an empty clip.
TEST_F(AudioTest, CreateRefusesMalformedSamples) {
  EXPECT_EQ(AudioClip::Create("a", {}, 1, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("b", {0.1f, 0.2f, 0.3f}, 2, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("c", {0.1f}, 3, 22050), nullptr);
  EXPECT_EQ(AudioClip::Create("d", {0.1f, 0.2f}, 1, 0), nullptr);
  EXPECT_TRUE(Log::Contains("AudioClip.Create \"b\"", LogLevel::Error));
  // Out-of-range and non-finite values are clamped, not passed on as noise.
  auto clip = AudioClip::Create("e", std::vector<float>(22050, std::nanf("")), 1, 22050);
  ASSERT_NE(clip, nullptr);
  for (int16_t s : clip->Data()->samples) ASSERT_EQ(s, 0);
}

// --- listener -------------------------------------------------------------------------------

TEST_F(AudioTest, ListenerVolumeIsClampedToTheUnitRange) {
  // Pairs of the value set and the value read back. NaN needs a case of its own: it compares false
  // with both bounds, so a plain clamp would let it through.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 0.0f},
                                           {3.0f, 1.0f}, {std::nanf(""), 0.0f}, {0.125f, 0.125f}};
  for (auto [in, out] : cases) {
    AudioListener::SetVolume(in);
    // Exact comparison works because these fractions are exact in binary and a value within range
    // must come back unchanged.
    EXPECT_EQ(AudioListener::Volume(), out) << in;
  }
}

}  // namespace
}  // namespace engine
