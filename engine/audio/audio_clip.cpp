/*
 * Turns WAV or Ogg Vorbis bytes, or float samples made in code, into the mixer's 16-bit stereo
 * format, and runs file loads in the background. Both decoders and AudioClip::Create pass their
 * raw samples to ConvertToMixer. LoadAudioData sets the clip to Loading and starts a worker, which
 * reads and decodes the file without touching the clip. Poll later collects the worker's result
 * and moves the clip to Loaded or Failed, so a finished load shows only once a method that polls
 * is called.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/base/log.h"

namespace engine {

namespace {

// Converts raw samples of any SDL format into the mixer's format.
std::shared_ptr<AudioPcm> ConvertToMixer(const void* data, size_t bytes, SDL_AudioFormat format,
                                         int channels, int rate, std::string& error) {
  // Empty input gives an empty, non-null result, which DecodeAudio and Create each turn into an
  // error of their own.
  if (bytes == 0) return std::make_shared<AudioPcm>();
  SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                               AudioPcm::kChannels, AudioPcm::kFrequency);
  if (stream == nullptr) {
    error = std::string("unsupported sample format: ") + SDL_GetError();
    return nullptr;
  }
  auto pcm = std::make_shared<AudioPcm>();
  // The resampler keeps the last stretch of input back even after a flush, so silence is fed
  // behind the sound and the output is cut to the exact converted length.
  int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  auto inFrames = static_cast<int64_t>(bytes) / frameBytes;
  // Adding half the rate rounds to the nearest frame: 1000 frames at 48000 Hz give (44100000 +
  // 24000) / 48000 = 919, where plain division would give 918.
  int64_t outFrames = (inFrames * AudioPcm::kFrequency + rate / 2) / rate;
  // Silence in unsigned 8-bit sound is the midpoint 0x80; zero bytes would be its lowest level and
  // leak a click into the resampled end.
  std::vector<uint8_t> padding(static_cast<size_t>(frameBytes) * 4096, format == AUDIO_U8 ? 0x80 : 0x00);
  bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
            SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  // After a flush the resampler may hand its output over in several pieces: read until empty.
  while (ok) {
    int available = SDL_AudioStreamAvailable(stream);
    if (available <= 0) break;
    size_t old = pcm->samples.size();
    // The division rounds down, so one spare sample keeps the buffer at least `available` bytes
    // long. The resize after the read trims it to what really arrived.
    pcm->samples.resize(old + static_cast<size_t>(available) / sizeof(int16_t) + 1);
    int got = SDL_AudioStreamGet(stream, pcm->samples.data() + old, available);
    ok = got >= 0;
    // A failed read returns a negative count, which must become 0 before the cast to an unsigned
    // size.
    pcm->samples.resize(old + static_cast<size_t>(std::max(got, 0)) / sizeof(int16_t));
    if (got == 0) break;
  }
  // Cuts off the converted padding. The minimum means that a shorter output stays as it is and is
  // never stretched with extra samples.
  pcm->samples.resize(std::min(pcm->samples.size(), static_cast<size_t>(outFrames) * AudioPcm::kChannels));
  if (!ok) error = std::string("sample conversion failed: ") + SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok ? pcm : nullptr;
}

// The 1 passed to SDL_LoadWAV_RW makes SDL close `rw` on success and on failure. SDL allocates
// `buffer`, which can be freed right after the conversion because the result holds its own
// samples.
std::shared_ptr<AudioPcm> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
    error = std::string("damaged WAV data: ") + SDL_GetError();
    return nullptr;
  }
  auto pcm = ConvertToMixer(buffer, length, spec.format, spec.channels, spec.freq, error);
  SDL_FreeWAV(buffer);
  return pcm;
}

// A read position over bytes owned by the caller, which must outlive the decoder. `at` stays
// between 0 and the size; ReadMemory's subtraction would wrap around otherwise.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

// Works like fread: copies no more than what is left, and returns whole items, so 0 tells the
// decoder that the data has ended.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  size_t want = size * count;
  size_t left = file->bytes->size() - file->at;
  size_t n = std::min(want, left);
  std::memcpy(out, file->bytes->data() + file->at, n);
  file->at += n;
  return size == 0 ? 0 : n / size;
}

// Works like fseek: a target outside the data gives -1 and leaves the position alone, while the
// very end is allowed. With 100 bytes, -20 from the end moves to 80, and +1 from the end is
// refused.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(file->at)
                                                                 : static_cast<ogg_int64_t>(file->bytes->size());
  ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(file->bytes->size())) return -1;
  file->at = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

std::shared_ptr<AudioPcm> DecodeOgg(const std::vector<uint8_t>& bytes, std::string& error) {
  MemoryFile file{&bytes};
  // There is no close callback because the bytes belong to the caller; ov_clear then releases only
  // the decoder's own state.
  ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
    error = "damaged Ogg Vorbis data: no readable stream header";
    return nullptr;
  }
  // The format of the first link becomes the reference for the whole stream.
  vorbis_info* info = ov_info(&vf, -1);
  int channels = info != nullptr ? info->channels : 0;
  long rate = info != nullptr ? info->rate : 0;
  std::vector<int16_t> raw;
  char chunk[16384];
  int link = 0;
  bool ok = channels >= 1 && channels <= 8 && rate > 0;
  if (!ok) error = "Ogg Vorbis stream with an unusable channel count or rate";
  while (ok) {
    int currentLink = 0;
    // Asks for signed 16-bit samples in the machine's byte order, which is what AUDIO_S16SYS means
    // in the conversion below. One call may return far fewer bytes than the chunk holds; 0 is the
    // end and a negative value an error.
    long got = ov_read(&vf, chunk, sizeof chunk, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &currentLink);
    if (got == 0) break;
    if (got < 0) {
      error = "damaged Ogg Vorbis data: decoding failed at sample " + std::to_string(raw.size() / static_cast<size_t>(channels));
      ok = false;
      break;
    }
    // A chained Ogg file can switch format at each link. All samples gather in `raw` and are
    // converted with a single channel count and rate, so a link that differs fails the whole
    // decode.
    if (currentLink != link) {
      vorbis_info* next = ov_info(&vf, currentLink);
      if (next == nullptr || next->channels != channels || next->rate != rate) {
        error = "Ogg Vorbis stream changes its channel count or rate part way";
        ok = false;
        break;
      }
      link = currentLink;
    }
    size_t old = raw.size();
    raw.resize(old + static_cast<size_t>(got) / sizeof(int16_t));
    std::memcpy(raw.data() + old, chunk, static_cast<size_t>(got) / sizeof(int16_t) * sizeof(int16_t));
  }
  ov_clear(&vf);
  if (!ok) return nullptr;
  return ConvertToMixer(raw.data(), raw.size() * sizeof(int16_t), AUDIO_S16SYS, channels, static_cast<int>(rate), error);
}

bool ReadFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

// Asking IsDone polls the clip, so the question itself moves a finished load out of Loading. A
// clip that is unloaded meanwhile counts as not done.
class ClipLoadOperation final : public AsyncOperation {
 public:
  explicit ClipLoadOperation(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}
  bool IsDone() const override {
    AudioDataLoadState s = clip_->LoadState();
    return s == AudioDataLoadState::Loaded || s == AudioDataLoadState::Failed;
  }

 private:
  std::shared_ptr<AudioClip> clip_;
};

}  // namespace

std::shared_ptr<const AudioPcm> DecodeAudio(const std::vector<uint8_t>& bytes, std::string& error) {
  std::shared_ptr<AudioPcm> pcm;
  // The WAVE tag sits at byte 8, behind RIFF and a four-byte size, so at least 12 bytes are needed
  // before comparing.
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    pcm = DecodeWav(bytes, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    pcm = DecodeOgg(bytes, error);
  } else {
    error = bytes.empty() ? "the file is empty" : "neither WAV nor Ogg Vorbis data";
    return nullptr;
  }
  // A null result keeps the decoder's own error text; only a decode that succeeded with nothing in
  // it gets this one.
  if (pcm && pcm->samples.empty()) {
    error = "the file holds no audio samples";
    return nullptr;
  }
  return pcm;
}

AudioClip::AudioClip(std::filesystem::path file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

// Waits for a running worker, so no decode outlives its clip.
AudioClip::~AudioClip() {
  if (pending_.valid()) pending_.wait();
}

// The constructor is private, which rules out make_shared. The clip must be held by a shared_ptr
// for shared_from_this in LoadAsync to work.
std::shared_ptr<AudioClip> AudioClip::FromFile(std::filesystem::path file, std::string name) {
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(file), std::move(name)));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
  if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 384000 || samples.empty() ||
      samples.size() % static_cast<size_t>(channels) != 0) {
    Log::Error("AudioClip.Create \"" + name + "\": needs 1 or 2 channels, a rate of 1000 to 384000 Hz and whole frames");
    return nullptr;
  }
  std::vector<float> clean(samples.size());
  // NaN and infinities become silence and the rest is limited: 1.5 becomes 1. The finite check is
  // needed because clamp lets NaN through.
  for (size_t i = 0; i < samples.size(); ++i) clean[i] = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
  std::string error;
  auto pcm = ConvertToMixer(clean.data(), clean.size() * sizeof(float), AUDIO_F32SYS, channels, frequency, error);
  // Very short sets can round to nothing: one frame at 384000 Hz gives (44100 + 192000) / 384000 =
  // 0 frames.
  if (!pcm || pcm->samples.empty()) {
    Log::Error("AudioClip.Create \"" + name + "\": " + (error.empty() ? "too few samples" : error));
    return nullptr;
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip({}, std::move(name)));
  // There is no file to decode again, so UnloadAudioData refuses such a clip.
  clip->fromSamples_ = true;
  clip->data_ = std::move(pcm);
  clip->state_ = AudioDataLoadState::Loaded;
  return clip;
}

// Never blocks: a zero wait only asks whether the worker has finished. The error text is read
// after get(), when the worker no longer writes to it, and get() also leaves the future invalid,
// so each result is taken once.
void AudioClip::Poll() {
  if (state_ != AudioDataLoadState::Loading || !pending_.valid()) return;
  if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  data_ = pending_.get();
  if (data_) {
    state_ = AudioDataLoadState::Loaded;
  } else {
    state_ = AudioDataLoadState::Failed;
    error_ = *pendingError_;
    Log::Error("Audio clip \"" + name_ + "\" (" + file_.string() + ") failed to load: " + error_);
  }
  pendingError_.reset();
}

AudioDataLoadState AudioClip::LoadState() {
  Poll();
  return state_;
}

// A failure sticks: later calls return false without reading the file again, until UnloadAudioData
// puts the clip back to Unloaded.
bool AudioClip::LoadAudioData() {
  Poll();
  if (state_ == AudioDataLoadState::Failed) return false;
  if (state_ != AudioDataLoadState::Unloaded) return true;
  state_ = AudioDataLoadState::Loading;
  error_.clear();
  pendingError_ = std::make_shared<std::string>();
  // The worker owns copies of what it reads and writes only its own error text.
  pending_ = std::async(std::launch::async, [file = file_, error = pendingError_]() -> std::shared_ptr<const AudioPcm> {
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes, *error)) return nullptr;
    auto pcm = DecodeAudio(bytes, *error);
    // SDL keeps error texts in per-thread storage that it frees only for its own threads.
    SDL_TLSCleanup();
    return pcm;
  });
  return true;
}

// Blocks while a decode is running and then discards its result. Clearing the state also lifts an
// earlier failure, so the next load tries the file again.
bool AudioClip::UnloadAudioData() {
  if (fromSamples_) return false;
  if (pending_.valid()) pending_.wait();
  pending_ = {};
  pendingError_.reset();
  data_.reset();
  error_.clear();
  state_ = AudioDataLoadState::Unloaded;
  return true;
}

bool AudioClip::WaitUntilLoaded() {
  LoadAudioData();
  if (state_ == AudioDataLoadState::Loading && pending_.valid()) pending_.wait();
  // Waiting on the future does not change the state; LoadState polls and takes the result over.
  return LoadState() == AudioDataLoadState::Loaded;
}

std::shared_ptr<AsyncOperation> AudioClip::LoadAsync() {
  LoadAudioData();
  // The operation keeps the clip alive while a routine waits on it.
  return std::make_shared<ClipLoadOperation>(shared_from_this());
}

float AudioClip::Length() { return LoadState() == AudioDataLoadState::Loaded ? static_cast<float>(data_->Seconds()) : 0.0f; }

int64_t AudioClip::Samples() { return LoadState() == AudioDataLoadState::Loaded ? data_->Frames() : 0; }

std::shared_ptr<const AudioPcm> AudioClip::Data() {
  Poll();
  return state_ == AudioDataLoadState::Loaded ? data_ : nullptr;
}

}  // namespace engine
