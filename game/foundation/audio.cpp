/*
 * Forwards the static calls to the one AudioManager and fills in what the shorter overloads leave
 * out: the manager's current volume, no loop, and the exclusive or overlapping mode. The random
 * variants pick a name and then take the same path. The two switches are plain flags in the player
 * record, which the manager reads when it acts; changing one does not by itself stop or start a
 * sound.
 */
#include "game/foundation/audio.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/foundation/audio_manager.h"
#include "game/foundation/helper_manager.h"

using Hollen::AudioManager;

// async is false here: the manager refuses the play while its playlist holds the same name. The
// PlayAsync forms pass true and may overlap.
std::optional<std::string> Audio::Play(const std::string& fileName) {
  AudioManager* m = AudioManager::instance();
  return m->Play(fileName, m->soundVolume(), false, false);
}
// The given volume takes the place of the manager's sound volume; the two are not multiplied.
std::optional<std::string> Audio::Play(const std::string& fileName, float volume) {
  return AudioManager::instance()->Play(fileName, volume, false, false);
}
std::optional<std::string> Audio::Play(const std::string& fileName, float volume, bool loop, bool async) {
  return AudioManager::instance()->Play(fileName, volume, loop, async);
}
std::optional<std::string> Audio::PlayAsync(const std::string& fileName) {
  AudioManager* m = AudioManager::instance();
  return m->Play(fileName, m->soundVolume(), false, true);
}
std::optional<std::string> Audio::PlayAsync(const std::string& fileName, float volume) {
  return AudioManager::instance()->Play(fileName, volume, false, true);
}
std::optional<std::string> Audio::PlayAsync(const std::string& fileName, float volume, bool loop) {
  return AudioManager::instance()->Play(fileName, volume, loop, true);
}

int Audio::PickIndex(const std::vector<std::string>& names) {
  if (names.empty()) {
    engine::Log::Error("Audio: a random play was asked for with no names");
    return -1;
  }
  // The result indexes the list directly, so this relies on Range leaving out its upper bound:
  // three names give 0, 1 or 2.
  return engine::Random::Range(0, static_cast<int>(names.size()));
}

std::optional<std::string> Audio::PlayRandom(const std::vector<std::string>& names) {
  const int i = PickIndex(names);
  // The list is checked before the sound switch, so an empty list gives empty text even while
  // sound is off, where a named play gives nullopt.
  if (i < 0) return std::string();
  return Play(names[static_cast<size_t>(i)]);
}
std::optional<std::string> Audio::PlayAsyncRandom(const std::vector<std::string>& names) {
  const int i = PickIndex(names);
  if (i < 0) return std::string();
  return PlayAsync(names[static_cast<size_t>(i)]);
}

void Audio::PlayBackgroundMusic(const std::string& fileName) {
  AudioManager* m = AudioManager::instance();
  m->PlayBackgroundMusic(fileName, m->musicVolume());
}
void Audio::PlayBackgroundMusic(const std::string& fileName, float volume) {
  AudioManager::instance()->PlayBackgroundMusic(fileName, volume);
}
// With an empty list the current track plays on.
void Audio::PlayBackgroundMusicRandom(const std::vector<std::string>& names) {
  const int i = PickIndex(names);
  if (i >= 0) PlayBackgroundMusic(names[static_cast<size_t>(i)]);
}

void Audio::Pause() { AudioManager::instance()->Pause(); }
void Audio::Resume() { AudioManager::instance()->Resume(); }
// StopAll also clears the manager's paused flag; stopping by name leaves it as it is.
void Audio::Stop(const std::optional<std::string>& id) {
  if (!id) {
    AudioManager::instance()->StopAll();
  } else {
    AudioManager::instance()->Stop(*id);
  }
}
void Audio::PauseBackgroundMusic() { AudioManager::instance()->PauseBackgroundMusic(); }
void Audio::ResumeBackgroundMusic() { AudioManager::instance()->ResumeBackgroundMusic(); }
void Audio::StopBackgroundMusic() { AudioManager::instance()->StopBackgroundMusic(); }
bool Audio::IsSoundPlaying(const std::string& id) { return AudioManager::instance()->IsSoundPlaying(id); }

bool Audio::paused() { return AudioManager::instance()->paused(); }
bool Audio::pausedBackground() { return AudioManager::instance()->pausedBackground(); }
bool Audio::isBackgroundMusicPlaying() { return AudioManager::instance()->isBackgroundMusicPlaying(); }

bool Audio::soundEnabled() { return HelperManager::DataPlayer()->isPlaySound; }
// The manager's Pause and Resume return at once while this flag is false, so pause running effects
// before turning it off.
void Audio::SetSoundEnabled(bool value) { HelperManager::DataPlayer()->isPlaySound = value; }
bool Audio::musicEnabled() { return HelperManager::DataPlayer()->isPlayMusic; }
// ResumeBackgroundMusic does nothing while this flag is false, so set it to true before resuming
// the track. PauseBackgroundMusic does not look at it.
void Audio::SetMusicEnabled(bool value) { HelperManager::DataPlayer()->isPlayMusic = value; }
