/*
 * Makes tweens of UI properties. Each shortcut picks the getter and setter of one property and On
 * does the rest: it wraps them so that they go through a handle, starts the tween on the shared
 * manager and makes the component its target.
 */
#include "engine/ui/ui_tweens.h"

namespace engine {

namespace {
// A tween of one property of `object`, read and written through its handle so that a dead object
// is never touched.
template <class T, class C, class G, class S>
Tween On(C* object, T end, float duration, G get, S set) {
  // The closures outlive this call, so they hold the handle and not the raw pointer.
  Ref<C> ref(object);
  Tween t = TweenManager::Instance().To<T>(
      [ref, get]() -> T {
        C* o = ref.Get();
        // For a dead object the getter gives a default value and the setter does nothing, so the
        // tween can run on without harm.
        return o != nullptr ? get(*o) : T{};
      },
      [ref, set](T v) {
        if (C* o = ref.Get()) set(*o, v);
      },
      end, duration);
  SetTargetObject(t, object);
  return t;
}
}  // namespace

Tween DoFade(CanvasGroup* group, float endAlpha, float duration) {
  // The value type is named because it cannot be deduced from the getter and setter; the component
  // type comes from the first argument.
  return On<float>(group, endAlpha, duration, [](CanvasGroup& g) { return g.Alpha(); },
                   [](CanvasGroup& g, float a) { g.SetAlpha(a); });
}

Tween DoFade(Graphic* graphic, float endAlpha, float duration) {
  return On<float>(graphic, endAlpha, duration, [](Graphic& g) { return g.Alpha(); },
                   [](Graphic& g, float a) { g.SetAlpha(a); });
}

Tween DoColor(Graphic* graphic, Color end, float duration) {
  return On<Color>(graphic, end, duration, [](Graphic& g) { return g.Color(); },
                   [](Graphic& g, Color c) { g.SetColor(c); });
}

Tween DoFillAmount(Image* image, float end, float duration) {
  return On<float>(image, end, duration, [](Image& i) { return i.FillAmount(); },
                   [](Image& i, float f) { i.SetFillAmount(f); });
}

Tween DoAnchorPos(RectTransform* rect, Vector2 end, float duration) {
  return On<Vector2>(rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
                     [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); });
}

Tween DoSizeDelta(RectTransform* rect, Vector2 end, float duration) {
  return On<Vector2>(rect, end, duration, [](RectTransform& r) { return r.SizeDelta(); },
                     [](RectTransform& r, Vector2 s) { r.SetSizeDelta(s); });
}

}  // namespace engine
