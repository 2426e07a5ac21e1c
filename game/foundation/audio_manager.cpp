/*
 * Plays effects and one background track through audio sources on two child objects of a lasting
 * game object. Names are cut to their short form and looked up in an index loaded on creation.
 * Effect sources are kept in allClips, which pausing, stopping and volume changes walk, and Update
 * removes the finished ones. The music source is separate: a coroutine loads and starts it,
 * reading backgroundMusic again after each wait because it may have been stopped or replaced.
 */
#include "game/foundation/audio_manager.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "game/foundation/audio.h"

namespace Hollen {

namespace {

// The file name without folder and extension ("sfx/Win.wav" -> "Win").
std::string ShortName(std::string_view given) {
  const size_t slash = given.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? given : given.substr(slash + 1);
  // A dot in first place is no extension, so ".wav" stays whole. Only the last dot cuts: "a.b.wav"
  // gives "a.b", but "a.b" without an extension gives "a".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace

std::string NotFoundWarning(std::string_view shortName) {
  return std::string(shortName) + " was not found. Check the file and do  \"Tools/Audio/Generate Audio\" to generate this file.";
}

AudioManager::AudioManager() = default;

AudioManager* AudioManager::instance() {
  if (!_instance) {
    engine::GameObject* go = engine::GameObject::Create("_audio controller");
    AudioManager* manager = go->AddComponent<AudioManager>();
    // Set before Create runs, so anything reached from there that asks for instance() gets this
    // manager and does not make a second one.
    _instance = manager;
    manager->Create();
  }
  return _instance.Get();
}

void AudioManager::Create() {
  // Keeps the object across scene loads, and with it the two child objects that carry the sources.
  engine::DontDestroyOnLoad(GetGameObject());
  GetGameObject()->AddComponent<engine::AudioListener>();
  p_go_music = engine::GameObject::Create("_music", GetTransform());
  p_go_sound = engine::GameObject::Create("_sounds", GetTransform());
  if (!fileNames) LoadAudioFiles();
  if (!playList) playList.emplace();
}

void AudioManager::LoadAudioFiles() {
  // The map exists even when the index cannot be read. Lookups then end in the ordinary "not
  // found" warning, and Create does not load the index a second time.
  fileNames.emplace();
  const std::optional<std::string> text = engine::Resources::LoadText("audio");
  if (!text) {
    engine::Log::Warning("AudioManager: the audio index \"audio\" is missing; no sound can be played");
    return;
  }
  engine::ReadResult<AudioSerialization> index = Deserialize<AudioSerialization>(*text);
  if (!index) {
    engine::Log::Warning("AudioManager: the audio index \"audio\" cannot be read (" + index.Error() +
                         "); no sound can be played");
    return;
  }
  for (const AudioFile& file : index.Value().files) {
    if (file.fileName.empty()) {
      engine::Log::Warning("AudioManager: the audio index \"audio\" has an entry without a fileName; it is skipped");
      continue;
    }
    // emplace does not overwrite, which is what keeps the first of two equal names. The key is
    // compared with the result of ShortName, so the index must list names without folder or
    // extension.
    if (!fileNames->emplace(file.fileName, file.fullPath).second) {
      engine::Log::Warning("AudioManager: the audio index \"audio\" repeats the name \"" + file.fileName +
                           "\"; the first entry is kept");
    }
  }
}

void AudioManager::addToPlaylist(const std::string& clipName) {
  if (!playList) playList.emplace();
  playList->push_back(clipName);
}

void AudioManager::removeFromPlaylist(const std::string& clipName) {
  if (!playList) return;
  // Removes one entry only, so a name that is listed twice stays listed once.
  auto it = std::find(playList->begin(), playList->end(), clipName);
  if (it != playList->end()) playList->erase(it);
}

std::optional<std::string> AudioManager::getFullFileName(const std::string& shortName) const {
  if (!fileNames) return std::nullopt;
  auto it = fileNames->find(shortName);
  if (it == fileNames->end()) return std::nullopt;
  return it->second;
}

bool AudioManager::_enabledSound() const { return Audio::soundEnabled(); }
bool AudioManager::_enabledMusic() const { return Audio::musicEnabled(); }

// Skips sources that were destroyed elsewhere; their entries stay in allClips until the next
// Update. The raw pointers are meant for use at once, not for keeping.
std::vector<engine::AudioSource*> AudioManager::LiveClips() const {
  std::vector<engine::AudioSource*> out;
  for (const auto& ref : allClips) {
    if (engine::AudioSource* s = ref.Get()) out.push_back(s);
  }
  return out;
}

std::optional<std::string> AudioManager::Play(const std::string& fileName, float volume, bool loop, bool async) {
  // Tested first, so with sound off even an unknown name gives nullopt and no warning.
  if (!_enabledSound()) return std::nullopt;
  const std::string name = ShortName(fileName);
  const std::optional<std::string> path = getFullFileName(name);
  if (!path) {
    engine::Log::Warning(NotFoundWarning(name));
    return std::string();
  }
  if (!async && playList && std::find(playList->begin(), playList->end(), name) != playList->end()) {
    return std::nullopt;
  }
  engine::AudioSource* source = p_go_sound->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  // No separator is added, so the indexed path must bring its own: "sfx/" and "Win" load
  // "sfx/Win".
  source->SetClip(engine::Resources::LoadAudioClip(*path + name));
  source->SetVolume(volume);
  source->SetLoop(loop);
  if (!async) addToPlaylist(name);
  // From here on Pause, StopAll, SetSoundVolume and Update reach the source.
  allClips.emplace_back(source);
  if (!source->Clip()) return std::string();
  std::string clipName = source->ClipName();
  source->Clip()->LoadAudioData();
  source->Play();
  // The clip's own name, not the file name asked for, because Stop and IsSoundPlaying compare with
  // the clip's name.
  return clipName;
}

void AudioManager::Update() {
  // A copy: reaped sources leave the list during the walk.
  const std::vector<engine::Ref<engine::AudioSource>> snapshot = allClips;
  for (const auto& ref : snapshot) {
    engine::AudioSource* source = ref.Get();
    if (source == nullptr) {
      // Destroyed by someone else: only the list entry is left to drop.
      std::erase(allClips, ref);
      continue;
    }
    // A source counts as finished only when it neither plays nor is paused and its time is back at
    // 0. One that is paused at 0 is kept, and so is an idle one that stands at 0.4.
    if (source->IsPlaying() || source->IsPaused() || source->Time() != 0.0f) continue;
    if (source->Clip()) removeFromPlaylist(source->ClipName());
    std::erase(allClips, ref);
    engine::Destroy(source);
  }

  // Leaves one audio listener alive: of three found, the first stays and two are destroyed. It
  // need not be the manager's own.
  bool keptOne = false;
  for (engine::AudioListener* listener : engine::FindObjectsOfType<engine::AudioListener>()) {
    // Listeners already on their way out are passed over. If one of them counted as the kept one,
    // the live ones would be destroyed and none would remain.
    if (listener->IsDestroyPending() || listener->GetGameObject()->IsDestroyPending()) continue;
    if (!keptOne) {
      keptOne = true;
      continue;
    }
    engine::Destroy(listener);
  }
}

void AudioManager::PlayBackgroundMusic(const std::string& fileName, float volume) {
  StartCoroutine(PlayBackgroundMusicRoutine(fileName, volume));
}

// The name is taken by value because the routine can outlive the caller's string.
engine::Routine AudioManager::PlayBackgroundMusicRoutine(std::string fileName, float volume) {
  p_pausedBackground = false;
  const std::string name = ShortName(fileName);
  const std::optional<std::string> path = getFullFileName(name);
  if (!path) {
    engine::Log::Warning(NotFoundWarning(name));
    co_return;
  }
  // Comes after the lookup, so an unknown name leaves the current track playing.
  if (backgroundMusic) StopBackgroundMusic();

  engine::AudioSource* source = p_go_music->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  // Published before loading, so that a stop or a newer call during the load finds this source.
  backgroundMusic = source;
  source->SetClip(engine::Resources::LoadAudioClip(*path + name));
  source->SetVolume(volume);
  source->SetLoop(true);
  if (source->Clip()) source->Clip()->LoadAudioData();

  // The newest source is read at every resumption, so an older call that is still waiting starts
  // the track of a newer one.
  for (;;) {
    engine::AudioSource* music = backgroundMusic.Get();
    if (music == nullptr) co_return;  // stopped meanwhile
    if (!music->Clip()) {
      engine::Log::Warning("AudioManager: the music \"" + name + "\" has no audio clip at \"" + *path + name + "\"");
      co_return;
    }
    // The load is polled once a frame: Loaded leaves the loop, Failed ends the routine with a
    // warning, and any other state waits.
    const engine::AudioDataLoadState state = music->Clip()->LoadState();
    if (state == engine::AudioDataLoadState::Loaded) break;
    if (state == engine::AudioDataLoadState::Failed) {
      engine::Log::Warning("AudioManager: the music clip \"" + music->ClipName() +
                           "\" cannot be loaded: " + music->Clip()->LoadError());
      co_return;
    }
    co_await engine::NextFrame{};
  }
  // No suspension lies between the null check in the loop and this call, so the source is still
  // there.
  backgroundMusic->Play();
  // With music off the track is started all the same and then paused, so that
  // ResumeBackgroundMusic has a track to play once music is turned on.
  if (_enabledMusic()) co_return;
  for (;;) {
    engine::AudioSource* music = backgroundMusic.Get();
    if (music == nullptr) co_return;
    // PauseBackgroundMusic pauses only a source that is playing, so the routine waits for that
    // first.
    if (music->IsPlaying()) break;
    co_await engine::NextFrame{};
  }
  PauseBackgroundMusic();
}

void AudioManager::Pause() {
  if (!_enabledSound()) return;
  // The flag does not hold back new effects: Play does not read it, so an effect asked for after
  // this starts at once.
  p_paused = true;
  for (engine::AudioSource* s : LiveClips()) s->Pause();
}

void AudioManager::Resume() {
  if (!_enabledSound()) return;
  for (engine::AudioSource* s : LiveClips()) {
    if (s->IsPaused()) {
      s->UnPause();
    } else if (!s->IsPlaying()) {
      s->Play();
    }
  }
  p_paused = false;
}

// Unlike Pause and Resume, this ignores the sound switch, so effects can still be silenced after
// sound is turned off. The sources stay in the list until Update removes them.
void AudioManager::StopAll() {
  for (engine::AudioSource* s : LiveClips()) s->Stop();
  p_paused = false;
}

void AudioManager::Stop(std::string_view id) {
  if (id.empty()) return;
  for (engine::AudioSource* s : LiveClips()) {
    if (s->Clip() && s->ClipName() == id) s->Stop();
  }
}

// Tells whether a live source with this clip name is in the list. It does not ask whether the
// source is playing, so a paused effect counts as well.
bool AudioManager::IsSoundPlaying(std::string_view id) const {
  if (id.empty()) return false;
  for (engine::AudioSource* s : LiveClips()) {
    if (s->Clip() && s->ClipName() == id) return true;
  }
  return false;
}

void AudioManager::PauseBackgroundMusic() {
  if (engine::AudioSource* music = backgroundMusic.Get()) {
    if (music->IsPlaying()) music->Pause();
    // Set whenever there is a track, even one that is still loading; without a track the flag
    // keeps its value.
    p_pausedBackground = true;
  }
}

void AudioManager::ResumeBackgroundMusic() {
  if (!_enabledMusic()) return;
  if (engine::AudioSource* music = backgroundMusic.Get()) {
    if (!music->IsPlaying()) music->Play();
    p_pausedBackground = false;
  }
}

void AudioManager::StopBackgroundMusic() {
  if (engine::AudioSource* music = backgroundMusic.Get()) {
    music->Stop();
    engine::Destroy(music);
    // Get() gives null from here on, which is how a waiting PlayBackgroundMusicRoutine learns that
    // its track was stopped.
    backgroundMusic.Reset();
    p_pausedBackground = false;
  }
}

void AudioManager::SetPaused(bool value) {
  // Written here as well because Pause and Resume return before touching the flag while sound is
  // off.
  p_paused = value;
  if (value) {
    Pause();
  } else {
    Resume();
  }
}

void AudioManager::SetPausedBackground(bool value) {
  // Written here as well because the calls below change the flag only when there is a track, and
  // resuming also needs music to be on.
  p_pausedBackground = value;
  if (value) {
    PauseBackgroundMusic();
  } else {
    ResumeBackgroundMusic();
  }
}

void AudioManager::SetSoundVolume(float value) {
  p_soundVolume = value;
  // Replaces the volume each effect was started with: one played at 0.3 goes to 0.8 when 0.8 is
  // set.
  for (engine::AudioSource* s : LiveClips()) s->SetVolume(value);
}

void AudioManager::SetMusicVolume(float value) {
  p_musicVolume = value;
  if (engine::AudioSource* music = backgroundMusic.Get()) music->SetVolume(value);
}

// Also false while a track is still loading, since its source has not been started yet.
bool AudioManager::isBackgroundMusicPlaying() const {
  engine::AudioSource* music = backgroundMusic.Get();
  return music != nullptr && music->IsPlaying();
}

const std::vector<std::string>& AudioManager::PlayList() const {
  // A static empty list, so the returned reference stays valid when there is no playlist.
  static const std::vector<std::string> none;
  return playList ? *playList : none;
}

std::vector<engine::AudioSource*> AudioManager::EffectSources() const { return LiveClips(); }

const std::map<std::string, std::string>& AudioManager::FileNames() const {
  static const std::map<std::string, std::string> none;
  return fileNames ? *fileNames : none;
}

}  // namespace Hollen
