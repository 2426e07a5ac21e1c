/*
 * Turns pointer events into control state: tints, clicks, slider values and scrolled content.
 * Selectable keeps a pressed flag and derives its state from it on demand; ApplyTint starts a fade
 * and Update carries it on. Slider changes its value through Set, which clamps, redraws and then
 * notifies. ScrollRect measures in the space of its viewport; drags and coasting both move the
 * content through MoveContent, while LateUpdate tracks the speed that coasting starts from.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

// ---- Selectable ----

void Selectable::Awake() {
  if (!target_) {
    if (auto* g = GetComponent<Graphic>()) target_ = g;
  }
  ApplyTint(true);
}

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
  // Without this, a press whose release does not arrive would show again when the control is
  // enabled.
  pressed_ = false;
  ApplyTint(true);
}

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyTint(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(GetTransform()); }

void Selectable::SetTargetGraphic(Graphic* g) {
  target_ = g != nullptr ? Ref<Graphic>(g) : Ref<Graphic>();
  ApplyTint(true);
}

Selectable::State Selectable::CurrentState() const {
  // Disabled wins over a press that is still held, so a group that blocks interaction also hides
  // the pressed colour.
  if (!IsInteractable()) return State::Disabled;
  return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint(false);
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  // There is no interactable check here: a control that was blocked in the middle of a press must
  // still let go.
  pressed_ = false;
  ApplyTint(false);
}

void Selectable::ApplyTint(bool instant) {
  Graphic* g = target_.Get();
  if (g == nullptr || transition_ != Transition::ColorTint) return;
  Color want;
  switch (CurrentState()) {
    case State::Pressed: want = colors_.pressedColor; break;
    case State::Disabled: want = colors_.disabledColor; break;
    case State::Normal:
    default: want = colors_.normalColor; break;
  }
  want = want * colors_.colorMultiplier;
  if (instant || colors_.fadeDuration <= 0) {
    g->SetTint(want);
    // A zero duration means that no fade is running; tintTo_ is still recorded because Update
    // compares against it.
    tintDuration_ = 0;
    tintTo_ = want;
    return;
  }
  // A fade already heading for this colour goes on instead of starting over.
  if (want == tintTo_ && tintDuration_ > 0) return;
  // Starts from the colour shown now, so turning back halfway through a fade does not jump.
  tintFrom_ = g->Tint();
  tintTo_ = want;
  tintTime_ = 0;
  tintDuration_ = colors_.fadeDuration;
}

void Selectable::Update() {
  // The tint follows the state; a state change made by a canvas group shows on the next frame.
  if (tintDuration_ <= 0) {
    Graphic* g = target_.Get();
    if (g != nullptr && transition_ == Transition::ColorTint) {
      // Between fades the state is polled, because a group further up can change it without
      // calling this object.
      State s = CurrentState();
      Color want = (s == State::Pressed ? colors_.pressedColor
                    : s == State::Disabled ? colors_.disabledColor
                                           : colors_.normalColor) *
                   colors_.colorMultiplier;
      if (want != tintTo_) ApplyTint(false);
    }
    return;
  }
  tintTime_ += Time::UnscaledDeltaTime();
  float t = Clamp01(tintTime_ / tintDuration_);
  if (Graphic* g = target_.Get()) g->SetTint(Color::Lerp(tintFrom_, tintTo_, t));
  if (t >= 1) tintDuration_ = 0;
}

// ---- Button ----

void Button::Press() {
  // Checked here rather than in OnPointerClick, so that a direct call of Press obeys the same
  // rule.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*eventData*/) { Press(); }

// ---- Slider ----

float Slider::ClampValue(float v) const {
  // Swapped limits work: min 10 and max 0 clamp to 0..10, while NormalizedValue still runs from 0
  // at min to 1 at max, so a value of 2 reads 0.8.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float c = ClampValue(v);
  if (c == value_) {
    // An unchanged value can still have a new place in a changed range: 5 in 0..10 sits at 0.5,
    // and at 0.25 once the maximum is 20. No event is sent for that.
    UpdateVisuals();
    return;
  }
  value_ = c;
  UpdateVisuals();
  // Comes last, so listeners see the new value and anchors; a listener that sets the same value
  // again ends at the equality check.
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  if (max_ == min_) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * Clamp01(t)); }

void Slider::SetFillRect(RectTransform* r) {
  fill_ = r != nullptr ? Ref<RectTransform>(r) : Ref<RectTransform>();
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r != nullptr ? Ref<RectTransform>(r) : Ref<RectTransform>();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  int axis = Vertical() ? 1 : 0;
  auto setAxis = [axis](Vector2 v, float value) {
    if (axis == 0) v.x = value;
    else v.y = value;
    return v;
  };
  if (RectTransform* f = fill_.Get()) {
    Vector2 mn = setAxis({0, 0}, Reversed() ? 1 - t : 0);
    // For a horizontal slider at 0.25 the fill spans anchors (0, 0) to (0.25, 1), or (0.75, 0) to
    // (1, 1) when reversed. The handle gets both anchors at 0.25 on that axis and stretches across
    // the other.
    Vector2 mx = setAxis({1, 1}, Reversed() ? 1 : t);
    f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handle_.Get()) {
    float at = Reversed() ? 1 - t : t;
    h->SetAnchors(setAxis({0, 0}, at), setAxis({1, 1}, at));
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so the pointer is measured in the parent of the part that
  // moves: the handle's, else the fill's, else the slider's own rectangle.
  if (RectTransform* h = handle_.Get()) area = dynamic_cast<RectTransform*>(h->Parent());
  if (area == nullptr) {
    if (RectTransform* f = fill_.Get()) area = dynamic_cast<RectTransform*>(f->Parent());
  }
  if (area == nullptr) area = dynamic_cast<RectTransform*>(GetTransform());
  Vector2 local;
  if (area == nullptr || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, nullptr, local)) {
    return;
  }
  engine::Rect r = area->GetRect();
  // In an area 200 wide with xMin -100, a pointer at local x 50 gives 0.75, and a reversed slider
  // then takes 0.25.
  float t = Vertical() ? (r.height > 0 ? (local.y - r.yMin()) / r.height : 0)
                       : (r.width > 0 ? (local.x - r.xMin()) / r.width : 0);
  t = Clamp01(t);
  SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (IsActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

// ---- ScrollRect ----

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return dynamic_cast<RectTransform*>(GetTransform());
}

engine::Rect ScrollRect::ContentBounds() const {
  RectTransform* c = content_.Get();
  RectTransform* v = Viewport();
  if (c == nullptr || v == nullptr) return {};
  // The corners are converted to viewport space, so the bounds compare directly with the
  // viewport's rectangle even if the content is scaled.
  auto corners = c->GetWorldCorners();
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& w : corners) {
    Vector3 p = v->InverseTransformPoint(w);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

float ScrollRect::Normalized(int axis) const {
  RectTransform* v = Viewport();
  if (content_.Get() == nullptr || v == nullptr) return 0;
  engine::Rect view = v->GetRect(), b = ContentBounds();
  float hidden = axis == 0 ? b.width - view.width : b.height - view.height;
  if (hidden <= 0.0001f) return 0;
  // Gives 0 when the left or lower edges meet and 1 when the right or upper ones do. With a view
  // 500 high and content 2000 high, 1500 is hidden; content whose lower edge lies 375 below the
  // view's reads 0.25. The result is not clamped.
  return axis == 0 ? (view.xMin() - b.xMin()) / hidden : (view.yMin() - b.yMin()) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* v = Viewport();
  RectTransform* c = content_.Get();
  if (c == nullptr || v == nullptr || !std::isfinite(value)) return;
  // A content built this frame has its size only after its layout ran.
  Canvas::ForceUpdateCanvases();
  engine::Rect view = v->GetRect(), b = ContentBounds();
  float hidden = axis == 0 ? b.width - view.width : b.height - view.height;
  if (hidden <= 0.0001f) return;
  float want = (axis == 0 ? view.xMin() : view.yMin()) - value * hidden;
  float d = want - (axis == 0 ? b.xMin() : b.yMin());
  Vector3 deltaView = axis == 0 ? Vector3{d, 0, 0} : Vector3{0, d, 0};
  Vector3 world = v->TransformVector(deltaView);
  // The anchored position is counted in the units of the content's parent, which may be scaled
  // differently from the viewport, so the offset goes through world space.
  Vector3 local = c->Parent() != nullptr ? c->Parent()->InverseTransformVector(world) : world;
  c->SetAnchoredPosition(c->AnchoredPosition() + Vector2{local.x, local.y});
  onValueChanged_.Invoke(NormalizedPosition());
}

// Each axis moves and notifies separately, so a listener can see the new x together with the old
// y.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}

Vector2 ScrollRect::ClampOffset(Vector2 d) const {
  if (!horizontal_) d.x = 0;
  if (!vertical_) d.y = 0;
  if (movement_ != MovementType::Clamped) return d;
  // Callers must have checked that a viewport exists; MoveContent and LateUpdate do so before they
  // get here.
  RectTransform* v = Viewport();
  engine::Rect view = v->GetRect(), b = ContentBounds();
  auto clampAxis = [](float delta, float bMin, float bMax, float vMin, float vMax) {
    if (bMax - bMin <= vMax - vMin) return 0.0f;  // a content that fits stays put
    // With a view of 0..500 and content at -1500..500, the offset may be 0 to 1500. The early
    // return for content that fits also keeps the lower limit from exceeding the upper one, which
    // std::clamp requires.
    return std::clamp(delta, vMax - bMax, vMin - bMin);
  };
  d.x = clampAxis(d.x, b.xMin(), b.xMax(), view.xMin(), view.xMax());
  d.y = clampAxis(d.y, b.yMin(), b.yMax(), view.yMin(), view.yMax());
  return d;
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content_.Get();
  RectTransform* v = Viewport();
  if (c == nullptr || v == nullptr) return;
  Vector2 d = ClampOffset(delta);
  if (d.x == 0 && d.y == 0) return;
  Vector3 world = v->TransformVector({d.x, d.y, 0});
  Vector3 local = c->Parent() != nullptr ? c->Parent()->InverseTransformVector(world) : world;
  c->SetAnchoredPosition(c->AnchoredPosition() + Vector2{local.x, local.y});
  onValueChanged_.Invoke(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  RectTransform* c = content_.Get();
  if (!IsActiveAndEnabled() || v == nullptr || c == nullptr) return;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, nullptr, pointerStart_)) return;
  Vector3 p = v->InverseTransformPoint(c->Position());
  contentStart_ = {p.x, p.y};
  lastContent_ = contentStart_;
  velocity_ = {};
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = Viewport();
  RectTransform* c = content_.Get();
  if (!dragging_ || v == nullptr || c == nullptr) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, nullptr, local)) return;
  Vector3 p = v->InverseTransformPoint(c->Position());
  // The target is computed from the start of the drag, not from the last event, so movement lost
  // to clamping is not forgotten: after dragging 100 past an edge, the pointer has to come back
  // those 100 before the content follows again.
  Vector2 target = contentStart_ + (local - pointerStart_);
  MoveContent(target - Vector2{p.x, p.y});
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* v = Viewport();
  RectTransform* c = content_.Get();
  if (v == nullptr || c == nullptr) return;
  float dt = Time::UnscaledDeltaTime();
  Vector3 p3 = v->InverseTransformPoint(c->Position());
  Vector2 p{p3.x, p3.y};
  if (dragging_) {
    if (dt > 0) {
      Vector2 instant = (p - lastContent_) / dt;
      // Smooths the speed over several frames: at 60 frames a second each one takes over about a
      // sixth of the newest reading. The cap stops overshoot when a frame lasts longer than 0.1
      // seconds. Holding still lets the speed die away, so a release after a rest does not fling
      // the content.
      float k = std::min(1.0f, dt * 10.0f);
      velocity_ = velocity_ + (instant - velocity_) * k;
    }
  } else if (inertia_ && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
    // Raising to the power of dt makes the decay independent of the frame rate: with a rate of
    // 0.25, half the speed is left after half a second.
    velocity_ *= std::pow(deceleration_, dt);
    if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
    if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
    Vector2 want = velocity_ * dt;
    Vector2 got = ClampOffset(want);
    // Coasting into an edge stops on that axis.
    if (got.x != want.x) velocity_.x = 0;
    if (got.y != want.y) velocity_.y = 0;
    MoveContent(got);
    // Read again because MoveContent has just changed the position that is stored below.
    p3 = v->InverseTransformPoint(c->Position());
    p = {p3.x, p3.y};
  } else if (!inertia_) {
    velocity_ = {};
  }
  lastContent_ = p;
}

}  // namespace engine
