// Audio clips: sound data decoded from WAV or OGG files (or made from samples in code).
//
// A clip made from a file starts Unloaded. LoadAudioData() decodes it on a worker thread; the clip
// reports Loading until the decode has finished, then Loaded or Failed. Everything here is for the
// main thread; the worker only touches its own buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/async_operation.h"

namespace engine {

enum class AudioDataLoadState : uint8_t { Unloaded, Loading, Loaded, Failed };

// Decoded sound in the mixer's format: interleaved signed 16-bit stereo at kFrequency.
struct AudioPcm {
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;
  std::vector<int16_t> samples;
  int64_t Frames() const { return static_cast<int64_t>(samples.size()) / kChannels; }
  double Seconds() const { return static_cast<double>(Frames()) / kFrequency; }
};

class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  // A clip read from `file` when its data is first requested; `name` is what Name() reports.
  static std::shared_ptr<AudioClip> FromFile(std::filesystem::path file, std::string name);
  // A clip from interleaved float samples in [-1, 1] (1 or 2 channels, any rate): loaded at once.
  // Gives nullptr (and logs) for an empty or malformed sample set.
  static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples,
                                           int channels, int frequency);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::filesystem::path& File() const { return file_; }

  AudioDataLoadState LoadState();
  // Starts decoding (no effect while loading or loaded). True unless the clip has already failed.
  bool LoadAudioData();
  // Drops the decoded data (sources that play it keep their own reference until they stop).
  // Clips made from samples cannot be unloaded. True when the clip is unloaded afterwards.
  bool UnloadAudioData();
  // Starts the load when needed and blocks until it has finished. True when loaded.
  bool WaitUntilLoaded();
  // An operation that is done once the clip is loaded or has failed; starts the load.
  std::shared_ptr<AsyncOperation> LoadAsync();
  // Why the last load failed (empty otherwise).
  const std::string& LoadError() const { return error_; }

  // Length in seconds, frames and the mixer's rate; 0 until loaded.
  float Length();
  int64_t Samples();
  int Frequency() const { return AudioPcm::kFrequency; }
  int Channels() const { return AudioPcm::kChannels; }

  // The decoded data, or nullptr while not loaded.
  std::shared_ptr<const AudioPcm> Data();

 private:
  AudioClip(std::filesystem::path file, std::string name);
  void Poll();

  std::filesystem::path file_;
  std::string name_;
  bool fromSamples_ = false;
  AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
  std::future<std::shared_ptr<const AudioPcm>> pending_;
  std::shared_ptr<std::string> pendingError_;
  std::shared_ptr<const AudioPcm> data_;
  std::string error_;
};

// Decodes a whole WAV (PCM, float, ADPCM: whatever SDL reads) or Ogg Vorbis file held in memory,
// told apart by their first bytes, into the mixer's format. On failure gives nullptr and sets
// `error` to the reason.
std::shared_ptr<const AudioPcm> DecodeAudio(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace engine
