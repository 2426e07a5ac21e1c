/*
 * Implements the shared helpers for camera lookup, canvas coordinates, pointer tests, scrolling
 * and text formatting. The kept camera and the last pointer test live in HelpersState on the
 * engine, while the wait table is static and outlives any one engine. The elapsed-time texts are
 * cut from a whole number of hundredths, so their fields cannot disagree through separate
 * rounding. Scrolling goes through MoveScrollContent, which takes a finished target position and
 * handles both the animated and the immediate move.
 */
#include "game/foundation/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace {

// An integer with at least two digits, as the custom format "00" writes it ("-05" below zero).
std::string Two(int64_t v) {
  const bool negative = v < 0;
  std::string digits = std::to_string(negative ? -v : v);
  // Padding is done on the digits alone and the sign is added afterwards, so it does not count
  // towards the width. 7 becomes "07" and 123 stays "123".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Whole hundredths of `elapsed`, truncated. The product is taken in single precision, where 0.29
// times 100 rounds to 29: in double it is 28.99999..., which would show one hundredth too little.
int64_t Hundredths(float elapsed) {
  const float scaled = elapsed * 100.0f;
  return static_cast<int64_t>(scaled);
}

// The kept main camera and the last pointer test, on the engine: each engine starts without them.
struct HelpersState {
  engine::Ref<engine::Camera> _camera;
  std::shared_ptr<engine::PointerEventData> _enventDataCurrentPostion;
  std::shared_ptr<std::vector<engine::RaycastResult>> _raycastResults;
};

}  // namespace

engine::Camera* Helpers::Camera() {
  HelpersState* state = engine::Engine::CurrentLocal<HelpersState>();
  if (state == nullptr) return nullptr;
  // The Ref reads as empty once its camera is destroyed, so the next call looks up the main camera
  // again. While it is alive the kept camera is returned, even if another has become the main one.
  if (!state->_camera) state->_camera = engine::Camera::Main();
  return state->_camera.Get();
}

engine::Vector2 Helpers::WorldToCanvas(engine::Vector2 canvasSize, engine::Vector3 world_position, engine::Camera* camera) {
  // Falls back to the current main camera, not to the one kept by Camera().
  if (camera == nullptr) camera = engine::Camera::Main();
  if (camera == nullptr) return {};
  const engine::Vector3 v = camera->WorldToViewportPoint(world_position);
  const float w = canvasSize.x, h = canvasSize.y;
  // Viewport coordinates run from 0 to 1 from a corner, so half the size is taken off to centre
  // them. On a 1080 x 1920 canvas, viewport (0.75, 0.5) gives (810 - 540, 960 - 960) = (270, 0).
  return {v.x * w - w * 0.5f, v.y * h - h * 0.5f};
}

engine::Vector2 Helpers::WorldToCanvas(engine::Canvas* canvas, engine::Vector3 world_position, engine::Camera* camera) {
  // The canvas must exist and have a rectangle; neither is checked here, unlike the camera, which
  // may be nullptr.
  const engine::Vector2 size = canvas->GetRectTransform()->Size();
  return WorldToCanvas(size, world_position, camera);
}

engine::Vector3 Helpers::GetWoldPositionOfCanvasElement(engine::RectTransform* elment, engine::Camera* uiCamera) {
  if (uiCamera == nullptr) uiCamera = Camera();
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(uiCamera, elment->Position());
  engine::Vector2 local;
  // When the screen point cannot be projected onto the element's plane, `local` is not used and
  // the element's own position is the answer.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(elment, screen, uiCamera, local)) {
    return elment->Position();
  }
  return elment->TransformPoint(engine::Vector3{local.x, local.y, 0.0f});
}

bool Helpers::isOverUI() {
  engine::EventSystem* events = engine::EventSystem::Current();
  if (events == nullptr) {
    engine::Log::Error("Helpers.isOverUI: there is no event system");
    return false;
  }
  const engine::Vector3 mouse = engine::Input::MousePosition();
  HelpersState& state = engine::Engine::RequireLocal<HelpersState>();
  state._enventDataCurrentPostion = std::make_shared<engine::PointerEventData>();
  state._enventDataCurrentPostion->position = {mouse.x, mouse.y};
  state._raycastResults = std::make_shared<std::vector<engine::RaycastResult>>();
  events->RaycastAll(*state._enventDataCurrentPostion, *state._raycastResults);
  for (const engine::RaycastResult& r : *state._raycastResults) {
    // The raycast may also report hits from raycasters of other groups, such as scene objects;
    // those do not count as interface.
    if (r.group == engine::IPointerRaycaster::Interface) return true;
  }
  return false;
}

void Helpers::BringChildIntoView(engine::RectTransform* child, engine::RectTransform* contentPanel,
                                 engine::RectTransform* viewport, engine::ScrollRect* scrollRect, bool _immediately,
                                 float duration) {
  engine::Canvas::ForceUpdateCanvases();
  const engine::Vector3 v = viewport->LocalPosition();
  const engine::Vector3 c = child->LocalPosition();
  MoveScrollContent(contentPanel, scrollRect, {-(v.x + c.x), -(v.y + c.y), 0.0f}, _immediately, duration);
}

void Helpers::MoveScrollContent(engine::RectTransform* contentPanel, engine::ScrollRect* scrollRect,
                                engine::Vector3 target, bool _immediately, float duration) {
  // The callback can run long after this call returns, so it holds a Ref instead of the raw
  // pointer: a scroll view destroyed during the tween is then skipped.
  engine::Ref<engine::ScrollRect> scroll(scrollRect);
  auto clamp = [scroll] {
    if (engine::ScrollRect* s = scroll.Get()) {
      s->SetHorizontalNormalizedPosition(std::clamp(s->HorizontalNormalizedPosition(), 0.0f, 1.0f));
      s->SetVerticalNormalizedPosition(std::clamp(s->VerticalNormalizedPosition(), 0.0f, 1.0f));
    }
  };
  if (contentPanel->GetGameObject()->ActiveInHierarchy() && !_immediately) {
    // A tween from an earlier request would go on pulling the content towards its old target, so
    // it is stopped before the new one starts.
    engine::KillTweens(contentPanel, false);
    // Clamping on each update stops the content at the end of its range when the target lies
    // beyond it, as for a child near the last edge.
    engine::DoLocalMove(contentPanel, target, duration).OnUpdate(clamp);
  } else {
    contentPanel->SetLocalPosition(target);
    clamp();
  }
}

const engine::WaitForSeconds& Helpers::GetWait(float time) {
  // std::map does not move its nodes when it grows, so references handed out earlier stay valid as
  // new durations are added.
  auto it = waitDictionary.find(time);
  if (it == waitDictionary.end()) it = waitDictionary.emplace(time, engine::WaitForSeconds(time)).first;
  return it->second;
}

std::string Helpers::FormatSeconds(float elapsed) {
  // There are 6000 hundredths in a minute. 83.456 s becomes 8345: 8345 / 6000 = 1 minute, 2345 /
  // 100 = 23 seconds and 45 left over, giving "01:23.45".
  const int64_t t = Hundredths(elapsed);
  return Two(t / 6000) + ":" + Two((t % 6000) / 100) + "." + Two(t % 100);
}

std::string Helpers::FormatSecondsUI(float elapsed) {
  // Partial seconds are dropped, not rounded: 59.9 s shows as "00:59".
  const int64_t t = Hundredths(elapsed);
  return Two(t / 6000) + ":" + Two((t % 6000) / 100);
}

std::string Helpers::FormatTimeSpanToHour(TimeSpan _timer) {
  // 1 day 2:03:04 gives 1 * 24 + 2 = 26 hours, so "26:03:04". The widening cast comes before the
  // multiplication, so a large day count does not overflow int.
  return Two(static_cast<int64_t>(_timer.Days()) * 24 + _timer.Hours()) + ":" + Two(_timer.Minutes()) + ":" +
         Two(_timer.Seconds());
}

std::string Helpers::FormatTimeSpanToMinute(TimeSpan _timer) {
  // The same span of 1 day 2:03:04 reads "02:03:04" here.
  return Two(_timer.Hours()) + ":" + Two(_timer.Minutes()) + ":" + Two(_timer.Seconds());
}

std::string Helpers::FormatDistance(float _distance) {
  const double v = static_cast<double>(_distance);
  if (!std::isfinite(v)) return (std::isnan(v) ? std::string("NaN") : (v > 0 ? "Infinity" : "-Infinity")) + "km";
  // Hundredths, rounded half away from zero.
  const double hundredths = std::round(std::fabs(v) * 100.0);
  // Splitting the already rounded hundredths lets a carry reach the integer part. 1.256 gives 126,
  // so whole is 1, cents is 26 and the text "01.26km"; 1.999 gives 200 and "02.00km".
  const auto whole = static_cast<int64_t>(hundredths / 100.0);
  const auto cents = static_cast<int64_t>(hundredths - static_cast<double>(whole) * 100.0);
  std::string out = Two(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents) + "km";
  // The sign is kept only if something is left after rounding: -0.001 gives "00.00km", not
  // "-00.00km".
  return v < 0 && hundredths > 0 ? "-" + out : out;
}

std::string Helpers::FormatRank(int _rank) {
  switch (_rank) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
  }
}

engine::Routine Helpers::ActionWrapper(std::function<void()> action) {
  // `action` is a by-value parameter, so the coroutine frame owns it and the caller's function
  // object need not outlive the call.
  if (action) action();
  co_await engine::NextFrame{};
}
