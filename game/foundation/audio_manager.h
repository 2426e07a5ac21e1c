// The audio manager: short sound effects and one background-music track, each played by a short
// name looked up in the audio index (the text resource "audio", read once per manager).
//
// The rest of the game reaches it through the Audio facade (audio.h). The manager makes itself on
// first use on a scene object "_audio controller" kept across scene loads, with an audio listener
// and the children "_music" (the music source) and "_sounds" (one source per effect played).
//
// Every play makes its own source. An exclusive play (async false) is refused while a source of
// the same name is still held; an overlapping play (async true) never is. Finished and stopped
// effect sources are reaped once a frame, and only one audio listener is left alive.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/io/read_result.h"

namespace Hollen {

class AudioFile {
 public:
  AudioFile() = default;
  AudioFile(std::string _name, std::string _path) : fileName(std::move(_name)), fullPath(std::move(_path)) {}

  std::string fileName;  // the short name: file name without folder and extension
  std::string fullPath;  // the resource folder of its clip; the clip is fullPath + fileName
};

template <class V>
void XmlFields(V& v, AudioFile& r) {
  v("fileName", r.fileName);
  v("fullPath", r.fullPath);
}

// The audio index: <AudioSerialization><files><AudioFile><fileName/><fullPath/></AudioFile>...
class AudioSerialization {
 public:
  AudioSerialization() = default;
  void AddAudio(std::string fileName, std::string filePath) { files.emplace_back(std::move(fileName), std::move(filePath)); }

  std::vector<AudioFile> files;
};

template <class V>
void XmlFields(V& v, AudioSerialization& r) {
  v.List("files", r.files, "AudioFile");
}

// The warning for a name that is not in the index.
std::string NotFoundWarning(std::string_view shortName);

class AudioManager : public engine::Component {
 public:
  AudioManager();

  // The manager, made (with its scene objects and index) when there is none or it was destroyed.
  static AudioManager* instance();
  static void SetInstance(AudioManager* value) { _instance = value; }
  // The manager when one exists, without making one.
  static AudioManager* Existing() { return _instance.Get(); }

  // Result: the clip's name when the effect started; nullopt when sound is off or an exclusive play
  // meets a name still held; empty text when the name is not in the index or has no clip.
  std::optional<std::string> Play(const std::string& fileName, float volume, bool loop, bool async);
  // Starts the music routine; it returns at its first wait.
  void PlayBackgroundMusic(const std::string& fileName, float volume);

  void Pause();
  void Resume();
  void StopAll();
  void Stop(std::string_view id);
  bool IsSoundPlaying(std::string_view id) const;

  void PauseBackgroundMusic();
  void ResumeBackgroundMusic();
  void StopBackgroundMusic();

  bool paused() const { return p_paused; }
  void SetPaused(bool value);
  bool pausedBackground() const { return p_pausedBackground; }
  void SetPausedBackground(bool value);
  float soundVolume() const { return p_soundVolume; }
  void SetSoundVolume(float value);
  float musicVolume() const { return p_musicVolume; }
  void SetMusicVolume(float value);
  bool isBackgroundMusicPlaying() const;

  // Inspection (tests and tools).
  const std::vector<std::string>& PlayList() const;
  std::vector<engine::AudioSource*> EffectSources() const;
  engine::AudioSource* BackgroundMusic() const { return backgroundMusic.Get(); }
  engine::GameObject* MusicObject() const { return p_go_music.Get(); }
  engine::GameObject* SoundsObject() const { return p_go_sound.Get(); }
  const std::map<std::string, std::string>& FileNames() const;

  static inline const std::vector<std::string> p_fileTypes = {"*.mp3", "*.wav", "*.ogg"};

  template <class T>
  static engine::ReadResult<T> Deserialize(std::string_view details);
  template <class T>
  static std::string Serialize(const T& details);

 protected:
  void Update() override;

 private:
  void Create();
  void LoadAudioFiles();
  void addToPlaylist(const std::string& clipName);
  void removeFromPlaylist(const std::string& clipName);
  std::optional<std::string> getFullFileName(const std::string& shortName) const;
  engine::Routine PlayBackgroundMusicRoutine(std::string fileName, float volume);
  std::vector<engine::AudioSource*> LiveClips() const;
  bool _enabledSound() const;
  bool _enabledMusic() const;

  engine::Ref<engine::GameObject> p_go_music;
  engine::Ref<engine::GameObject> p_go_sound;
  std::optional<std::map<std::string, std::string>> fileNames;
  std::optional<std::vector<std::string>> playList;
  std::vector<engine::Ref<engine::AudioSource>> allClips;
  engine::Ref<engine::AudioSource> backgroundMusic;
  bool p_paused = false;
  bool p_pausedBackground = false;
  float p_soundVolume = 1.0f;
  float p_musicVolume = 0.75f;

  static inline engine::Ref<AudioManager> _instance;
};

}  // namespace Hollen

#include "game/foundation/audio_xml.h"

template <class T>
engine::ReadResult<T> Hollen::AudioManager::Deserialize(std::string_view details) {
  return engine::XmlReader::Read<T>(details, "AudioSerialization");
}

template <class T>
std::string Hollen::AudioManager::Serialize(const T& details) {
  return AudioXml::Write(details, "AudioSerialization");
}
