// Interactive controls: Selectable (interactable state and the press tint), Button, Slider and
// ScrollRect. They take pointer events through the input module's handler interfaces; the pointer
// routing sends them to the topmost raycast target under the pointer (or the nearest ancestor of it
// that handles the event).
//
// A control is interactable when its own flag is set and every canvas group above it allows
// interaction. Listeners are kept in UIEvent objects: AddListener (a callable, or an object and a
// member), RemoveListener by the same identity, RemoveAllListeners, Invoke.
#pragma once

#include <functional>

#include "engine/core/core.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Key = typename Event<Args...>::Key;
  Key AddListener(std::function<void(Args...)> fn) { return event_.Add(std::move(fn)); }
  template <class T, class M>
  void AddListener(T* object, M method) { event_.Add(object, method); }
  bool RemoveListener(Key key) { return event_.Remove(key); }
  template <class T, class M>
  bool RemoveListener(T* object, M method) { return event_.Remove(object, method); }
  void RemoveAllListeners() { event_.Clear(); }
  void Invoke(Args... args) { event_.Invoke(args...); }
  size_t ListenerCount() const { return event_.Count(); }

 private:
  Event<Args...> event_;
};

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // unscaled seconds
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  enum class Transition : uint8_t { None, ColorTint };
  enum class State : uint8_t { Normal, Pressed, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* g);
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; }
  State CurrentState() const;
  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ApplyTint(bool instant);

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Ref<Graphic> target_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Color tintFrom_ = Color::White(), tintTo_ = Color::White();
  float tintTime_ = 0, tintDuration_ = 0;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  using ButtonClickedEvent = UIEvent<>;
  ButtonClickedEvent& OnClick() { return onClick_; }
  // A click: runs the listeners when the button is active, enabled and interactable.
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  ButtonClickedEvent onClick_;
};

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  using SliderEvent = UIEvent<float>;

  float MinValue() const { return min_; }
  void SetMinValue(float v);
  float MaxValue() const { return max_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  float Value() const { return value_; }
  // Clamps (and rounds with whole numbers); raises OnValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  RectTransform* FillRect() const { return fill_.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* r);
  SliderEvent& OnValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  bool Vertical() const { return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom; }
  bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
  SliderEvent onValueChanged_;
};

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType : uint8_t { Unrestricted, Clamped };
  using ScrollRectEvent = UIEvent<Vector2>;

  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }
  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* r) { content_ = r != nullptr ? Ref<RectTransform>(r) : Ref<RectTransform>(); }
  // The visible area (its own rectangle when unset).
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* r) { viewport_ = r != nullptr ? Ref<RectTransform>(r) : Ref<RectTransform>(); }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType GetMovementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the speed kept after one second of coasting.
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = Clamp01(r); }
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }

  // 0 = left / bottom edge of the content in view, 1 = right / top. A content no larger than the
  // viewport reads 0 and does not move. Setting brings the layouts up to date first.
  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float HorizontalNormalizedPosition() const { return Normalized(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  float VerticalNormalizedPosition() const { return Normalized(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
  ScrollRectEvent& OnValueChanged() { return onValueChanged_; }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  void LateUpdate() override;

 private:
  // Content bounds in the viewport's local space.
  engine::Rect ContentBounds() const;
  float Normalized(int axis) const;
  void SetNormalized(int axis, float v);
  // Moves the content's anchored position by `delta` (viewport units), clamped when asked.
  void MoveContent(Vector2 delta);
  Vector2 ClampOffset(Vector2 delta) const;

  Ref<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movement_ = MovementType::Clamped;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStart_{}, contentStart_{}, lastContent_{};
  ScrollRectEvent onValueChanged_;
};

}  // namespace engine
