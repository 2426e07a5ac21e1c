/*
 * Builds tweens on transforms, floats and colours by giving TweenManager a getter, a setter and an
 * end value or shake settings. SetTargetObject then ties the tween to an object with a target key,
 * which KillTweens uses to find it again, and an alive test. The transform lambdas hold raw
 * pointers, so that tie must be made before the tween is handed out. A null transform gives a
 * default Tween and leaves the manager alone.
 */
#include "engine/tween/engine_tweens.h"

namespace engine {
namespace {

std::function<bool()> AliveTest(const Object* object) {
  // The handle is taken now and captured by value, so the test never touches the object and can
  // still be asked after its destruction. `object` must not be null here.
  const HandleId handle = object->Handle();
  return [handle] { return Object::IsAlive(handle); };
}

// A tween on one transform value: reads and writes through the transform while it lives.
template <class T>
Tween OnTransform(Transform* transform, T end, float duration, T (Transform::*get)() const,
                  void (Transform::*set)(T)) {
  if (transform == nullptr) return Tween();
  Tween t = TweenManager::Instance().To<T>([transform, get] { return (transform->*get)(); },
                                          [transform, set](T v) { (transform->*set)(v); }, end, duration);
  return SetTargetObject(t, transform);
}

Tween ScaleAxis(Transform* transform, int axis, float end, float duration) {
  if (transform == nullptr) return Tween();
  Tween t = TweenManager::Instance().To<float>(
      [transform, axis] { return transform->LocalScale()[axis]; },
      [transform, axis](float v) {
        // Reads the scale again at every step and changes one component, so tweens on different
        // axes can run together. With (1, 2, 3), axis 1 and v = 5, the result is (1, 5, 3).
        Vector3 s = transform->LocalScale();
        s[axis] = v;
        transform->SetLocalScale(s);
      },
      end, duration);
  return SetTargetObject(t, transform);
}

}  // namespace

TweenSystem* TweenSystem::Install(Engine& engine) {
  // Makes repeated calls harmless: a second one returns the system already added.
  if (auto* existing = engine.GetSystem<TweenSystem>()) return existing;
  return engine.AddSystem<TweenSystem>();
}

Tween& SetTargetObject(Tween& tween, const Object* object) {
  // Without an object there is nothing to watch, so no alive test is passed.
  if (object == nullptr) return tween.SetTarget(nullptr);
  return tween.SetTarget(TargetOf(object), AliveTest(object));
}

int KillTweens(const Object* object, bool complete) {
  // Has to use the same TargetOf key as SetTargetObject, or the tweens would not be found. Null
  // gives 0 without asking the manager.
  return object ? TweenManager::Instance().KillTarget(TargetOf(object), complete) : 0;
}

Tween DoLocalMove(Transform* transform, Vector3 end, float duration) {
  // OnTransform expects a setter that takes its value by copy; one taking a const reference would
  // not match the member pointer type.
  return OnTransform<Vector3>(transform, end, duration, &Transform::LocalPosition, &Transform::SetLocalPosition);
}

Tween DoMove(Transform* transform, Vector3 end, float duration) {
  return OnTransform<Vector3>(transform, end, duration, &Transform::Position, &Transform::SetPosition);
}

Tween DoScale(Transform* transform, Vector3 end, float duration) {
  return OnTransform<Vector3>(transform, end, duration, &Transform::LocalScale, &Transform::SetLocalScale);
}

Tween DoScale(Transform* transform, float end, float duration) {
  // Sets all three axes to one value: an end of 2 takes (1, 2, 3) to (2, 2, 2), so it does not
  // keep the proportions.
  return DoScale(transform, Vector3{end, end, end}, duration);
}

// The three axis tweens have the transform itself as target, so KillTweens on it addresses them
// together with its moves and rotations.
Tween DoScaleX(Transform* transform, float end, float duration) { return ScaleAxis(transform, 0, end, duration); }
Tween DoScaleY(Transform* transform, float end, float duration) { return ScaleAxis(transform, 1, end, duration); }
Tween DoScaleZ(Transform* transform, float end, float duration) { return ScaleAxis(transform, 2, end, duration); }

Tween DoLocalRotate(Transform* transform, Vector3 endEuler, float duration) {
  if (transform == nullptr) return Tween();
  // Uses ToAngles rather than the To<Vector3> behind OnTransform, which leaves the treatment of
  // angles to the manager.
  Tween t = TweenManager::Instance().ToAngles([transform] { return transform->LocalEulerAngles(); },
                                              [transform](Vector3 v) { transform->SetLocalEulerAngles(v); },
                                              endEuler, duration);
  return SetTargetObject(t, transform);
}

Tween DoRotate(Transform* transform, Vector3 endEuler, float duration) {
  if (transform == nullptr) return Tween();
  // As DoLocalRotate, but it reads and writes EulerAngles instead of LocalEulerAngles.
  Tween t = TweenManager::Instance().ToAngles([transform] { return transform->EulerAngles(); },
                                              [transform](Vector3 v) { transform->SetEulerAngles(v); }, endEuler,
                                              duration);
  return SetTargetObject(t, transform);
}

Tween DoShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                   bool fadeOut) {
  if (transform == nullptr) return Tween();
  // A shake has no end value; the getter gives the scale to shake around, and `strength` is set
  // per axis.
  Tween t = TweenManager::Instance().Shake([transform] { return transform->LocalScale(); },
                                           [transform](Vector3 v) { transform->SetLocalScale(v); }, duration,
                                           strength, vibrato, randomness, fadeOut);
  return SetTargetObject(t, transform);
}

Tween DoShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
  return DoShakeScale(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  // Sets neither target nor alive test: whatever the two functions capture must outlive the tween,
  // and KillTweens cannot reach it through an object. The overload with an owner adds both.
  return TweenManager::Instance().To<float>(std::move(getter), std::move(setter), end, duration);
}

Tween DoFloat(const Object* owner, std::function<float()> getter, std::function<void(float)> setter, float end,
              float duration) {
  Tween t = DoFloat(std::move(getter), std::move(setter), end, duration);
  // A null owner still yields a running tween, just without an alive test, unlike the transform
  // helpers, which return a default Tween for null.
  return SetTargetObject(t, owner);
}

Tween DoColor(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
              float duration) {
  Tween t = TweenManager::Instance().To<Color>(std::move(getter), std::move(setter), end, duration);
  return SetTargetObject(t, owner);
}

Tween DoAlpha(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
              float duration) {
  // The getter is copied into both lambdas, since the setter below needs it too; it must not be
  // moved into either.
  auto get = [getter] { return getter().a; };
  auto set = [getter, setter](float a) {
    // Fetches the colour afresh at each step, so changes made to red, green or blue meanwhile are
    // kept. (1, 0.5, 0, 1) with a = 0.25 is written as (1, 0.5, 0, 0.25).
    Color c = getter();
    c.a = a;
    setter(c);
  };
  Tween t = TweenManager::Instance().To<float>(std::move(get), std::move(set), endAlpha, duration);
  return SetTargetObject(t, owner);
}

}  // namespace engine
