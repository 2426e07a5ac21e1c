/*
 * Turns mouse events on the sponge and the slime into changes of the play session's dirt and
 * happiness. The mouse handlers mainly set isDragging and reset the timer; FixedUpdate does the
 * gradual work while that flag is set. Each step writes the new level to the session and then to
 * the matching bar of the take-care screen, if there is one.
 */
#include "game/screens/touch_tools.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/play/game_slime_manager.h"
#include "game/screens/ui_game_play_take_care.h"

namespace {

engine::Image* TakeCareDirtBar() {
  UIGamePlayTakeCare* screen = Dialog<UIGamePlayTakeCare>::Instance();
  return screen != nullptr ? screen->_fillShower.Get() : nullptr;
}

// Null without a take-care screen; SlimeDrag then still raises the session's happiness and skips
// only the bar.
engine::Image* TakeCareHappyBar() {
  UIGamePlayTakeCare* screen = Dialog<UIGamePlayTakeCare>::Instance();
  return screen != nullptr ? screen->_fillHappy.Get() : nullptr;
}

}  // namespace

void SponeDrag::Start() { GameSlimeManager = ::GameSlimeManager::instance(); }

engine::Vector3 SponeDrag::GetMouseAsWorldPoint() const {
  engine::Camera* camera = engine::Camera::Main();
  engine::Vector3 point = engine::Input::MousePosition();
  point.z = zCoord;
  return camera != nullptr ? camera->ScreenToWorldPoint(point) : point;
}

void SponeDrag::OnMouseDown() {
  isDragging = true;
  if (engine::ParticleSystem* bubbles = _sponeParticle.Get()) bubbles->Play();
  engine::Transform* holder = GetTransform()->Parent();
  engine::Camera* camera = engine::Camera::Main();
  if (holder == nullptr || camera == nullptr) return;
  // The depth must be stored before the next line, since GetMouseAsWorldPoint() projects with
  // zCoord. The offset keeps the grabbed spot under the pointer, so the sponge does not jump on
  // the press.
  zCoord = camera->WorldToScreenPoint(holder->Position()).z;
  offset = holder->Position() - GetMouseAsWorldPoint();
}

void SponeDrag::OnMouseDrag() {
  isDragging = true;
  if (engine::Transform* holder = GetTransform()->Parent()) holder->SetPosition(GetMouseAsWorldPoint() + offset);
}

void SponeDrag::OnMouseUp() {
  isDragging = false;
  if (engine::ParticleSystem* bubbles = _sponeParticle.Get()) bubbles->Stop();
  timer = 0.0f;
}

void SponeDrag::FixedUpdate() {
  ::GameSlimeManager* session = GameSlimeManager.Get();
  if (!isDragging || session == nullptr) return;
  timer += engine::Time::DeltaTime();
  const float t = std::clamp(timer / duration, 0.0f, 1.0f);
  // Scales the session's level down as the timer runs: with _showerValue 0.8, duration 8 and 2 s
  // on the timer, t is 0.25 and the dirt 0.6.
  const float dirt = session->_showerValue * (1.0f - t);
  value = dirt;
  session->ChangeFillDirty(dirt);
  if (engine::Image* bar = TakeCareDirtBar()) bar->SetFillAmount(dirt);
  engine::Log::Info("SponeDrag: dirt " + std::to_string(dirt));
  // A held mouse sets the flag again on its next drag event, but the timer is kept, so t stays 1
  // and the dirt 0.
  if (t >= 1.0f) isDragging = false;
}

void SlimeDrag::Start() {
  cam = engine::Camera::Main();
  GameSlimeManager = ::GameSlimeManager::instance();
}

void SlimeDrag::Hold() {
  isDragging = true;
  if (::GameSlimeManager* session = GameSlimeManager.Get()) {
    session->_inCreasing = false;
    session->_noUserAction = false;
  }
}

void SlimeDrag::OnMouseDown() { Hold(); }

void SlimeDrag::OnMouseDrag() { Hold(); }

void SlimeDrag::OnMouseUp() {
  isDragging = false;
  timer = 0.0f;
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->_noUserAction = true;
}

void SlimeDrag::FixedUpdate() {
  ::GameSlimeManager* session = GameSlimeManager.Get();
  if (!isDragging || session == nullptr) return;
  timer += engine::Time::DeltaTime() * 0.25f;
  const float t = std::clamp(timer / 12.0f, 0.0f, 1.0f);
  // Closes the fraction t of the gap still left to 1. The result goes back into _value and is the
  // next step's start: 0.5 with t = 0.1 gives 0.55.
  const float happy = session->_value + (1.0f - session->_value) * t;
  value = happy;
  session->_value = happy;
  if (engine::Image* bar = TakeCareHappyBar()) bar->SetFillAmount(happy);
  if (t >= 1.0f) isDragging = false;
}
