// The game's only way to its sounds: static members over Hollen::AudioManager::instance() (which
// makes the manager on first use, also while sound is off), and the two switches, which are the
// flags isPlaySound and isPlayMusic of the cached player record (never saved here).
#pragma once

#include <optional>
#include <string>
#include <vector>

class Audio {
 public:
  Audio() = delete;

  // nullopt: sound off, or an exclusive play of a name still held; empty text: unknown name or no
  // clip; otherwise the clip's name.
  static std::optional<std::string> Play(const std::string& fileName);
  static std::optional<std::string> Play(const std::string& fileName, float volume);
  static std::optional<std::string> Play(const std::string& fileName, float volume, bool loop, bool async);
  static std::optional<std::string> PlayAsync(const std::string& fileName);
  static std::optional<std::string> PlayAsync(const std::string& fileName, float volume);
  static std::optional<std::string> PlayAsync(const std::string& fileName, float volume, bool loop);
  // One name picked uniformly at random; an empty list logs an error and plays nothing (empty text).
  static std::optional<std::string> PlayRandom(const std::vector<std::string>& names);
  static std::optional<std::string> PlayAsyncRandom(const std::vector<std::string>& names);

  static void PlayBackgroundMusic(const std::string& fileName);
  static void PlayBackgroundMusic(const std::string& fileName, float volume);
  static void PlayBackgroundMusicRandom(const std::vector<std::string>& names);

  static void Pause();
  static void Resume();
  // nullopt stops every effect; any other value the effects of that clip name ("" stops nothing).
  static void Stop(const std::optional<std::string>& id);
  static void PauseBackgroundMusic();
  static void ResumeBackgroundMusic();
  static void StopBackgroundMusic();
  static bool IsSoundPlaying(const std::string& id);

  static bool paused();
  static bool pausedBackground();
  static bool isBackgroundMusicPlaying();

  static bool soundEnabled();
  static void SetSoundEnabled(bool value);
  static bool musicEnabled();
  static void SetMusicEnabled(bool value);

 private:
  // An index into `names`, or -1 (logged) when it is empty.
  static int PickIndex(const std::vector<std::string>& names);
};
