// The sound and music switches of a settings panel: each press flips the switch through the Audio
// facade, swaps that button's on / off icons and applies the change at once (the music pauses or
// resumes; the play session's touch sound follows the sound switch). The cached player record
// changes only; it is stored at the next HelperManager::Save().
#pragma once

#include <functional>
#include <memory>

#include "engine/core/core.h"
#include "engine/ui/controls.h"

// The play session's touch-sound volume (GameSlimeManager::SetValueTouchDown).
class TouchSoundTarget {
 public:
  virtual ~TouchSoundTarget() = default;
  virtual void SetValueTouchDown(float _value) = 0;
};

class SoundAndMusicManager : public engine::Component {
 public:
  // How the switches find the current play session: the session registers a lookup that gives it,
  // or nullptr while there is none. Unset: there is never a play session.
  static inline std::function<TouchSoundTarget*()> PlaySession;

  void EnableSound();
  void EnableMusic();
  // Activates onObj and deactivates offObj when value is true, the reverse when false; an unset
  // object is skipped.
  void SupportUI(engine::GameObject* onObj, engine::GameObject* offObj, bool value);

  // Scene data (what the editor would set).
  void Setup(engine::Button* sound, engine::Button* music, engine::GameObject* onSound, engine::GameObject* offSound,
             engine::GameObject* onMusic, engine::GameObject* offMusic);

 protected:
  void Start() override;

 private:
  engine::Ref<engine::Button> soundBtn;
  engine::Ref<engine::Button> musicBtn;
  engine::Ref<engine::GameObject> _onSound;
  engine::Ref<engine::GameObject> _offSound;
  engine::Ref<engine::GameObject> _onMusic;
  engine::Ref<engine::GameObject> _offMusic;
};
