/*
 * Connects two buttons to the persistent sound and music switches and keeps each pair of icons in
 * step with them. Setup must come before Start, which reads the references to attach the handlers
 * and draw the first state. Each handler writes through Audio, then reads the value back, so the
 * icons show what Audio holds.
 */
#include "game/foundation/sound_and_music_manager.h"

#include "game/foundation/audio.h"

void SoundAndMusicManager::Setup(engine::Button* sound, engine::Button* music, engine::GameObject* onSound,
                                 engine::GameObject* offSound, engine::GameObject* onMusic, engine::GameObject* offMusic) {
  soundBtn = sound;
  musicBtn = music;
  _onSound = onSound;
  _offSound = offSound;
  _onMusic = onMusic;
  _offMusic = offMusic;
}

void SoundAndMusicManager::Start() {
  // This clears every listener on the button, including any added elsewhere before Start.
  if (soundBtn) soundBtn->OnClick().RemoveAllListeners();
  if (musicBtn) musicBtn->OnClick().RemoveAllListeners();
  // Member listeners: the event drops them once this component is gone.
  if (soundBtn) soundBtn->OnClick().AddListener(this, &SoundAndMusicManager::EnableSound);
  if (musicBtn) musicBtn->OnClick().AddListener(this, &SoundAndMusicManager::EnableMusic);
  SupportUI(_onMusic.Get(), _offMusic.Get(), Audio::musicEnabled());
  SupportUI(_onSound.Get(), _offSound.Get(), Audio::soundEnabled());
}

void SoundAndMusicManager::EnableSound() {
  Audio::SetSoundEnabled(!Audio::soundEnabled());
  SupportUI(_onSound.Get(), _offSound.Get(), Audio::soundEnabled());
  // Both an unset lookup and a lookup that returns nullptr mean no session, and the switch still
  // changes.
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
