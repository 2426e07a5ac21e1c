#include "game/foundation/sound_and_music_manager.h"

#include "game/foundation/audio.h"

void SoundAndMusicManager::Setup(std::shared_ptr<ClickBinding> sound, std::shared_ptr<ClickBinding> music,
                                 engine::GameObject* onSound, engine::GameObject* offSound, engine::GameObject* onMusic,
                                 engine::GameObject* offMusic) {
  soundBtn = std::move(sound);
  musicBtn = std::move(music);
  _onSound = onSound;
  _offSound = offSound;
  _onMusic = onMusic;
  _offMusic = offMusic;
}

void SoundAndMusicManager::Start() {
  if (soundBtn) soundBtn->RemoveAllListeners();
  if (musicBtn) musicBtn->RemoveAllListeners();
  // The listeners hold a handle, not the pointer: a press after this component is gone does nothing.
  engine::Ref<SoundAndMusicManager> self(this);
  if (soundBtn) soundBtn->AddListener([self] { if (self) self->EnableSound(); });
  if (musicBtn) musicBtn->AddListener([self] { if (self) self->EnableMusic(); });
  SupportUI(_onMusic.Get(), _offMusic.Get(), Audio::musicEnabled());
  SupportUI(_onSound.Get(), _offSound.Get(), Audio::soundEnabled());
}

void SoundAndMusicManager::EnableSound() {
  Audio::SetSoundEnabled(!Audio::soundEnabled());
  SupportUI(_onSound.Get(), _offSound.Get(), Audio::soundEnabled());
  TouchSoundTarget* session = PlaySession ? PlaySession() : nullptr;
  if (session != nullptr) session->SetValueTouchDown(Audio::soundEnabled() ? 1.0f : 0.0f);
}

void SoundAndMusicManager::EnableMusic() {
  Audio::SetMusicEnabled(!Audio::musicEnabled());
  SupportUI(_onMusic.Get(), _offMusic.Get(), Audio::musicEnabled());
  if (Audio::musicEnabled()) {
    Audio::ResumeBackgroundMusic();
  } else {
    Audio::PauseBackgroundMusic();
  }
}

void SoundAndMusicManager::SupportUI(engine::GameObject* onObj, engine::GameObject* offObj, bool value) {
  if (onObj != nullptr) onObj->SetActive(value);
  if (offObj != nullptr) offObj->SetActive(!value);
}
