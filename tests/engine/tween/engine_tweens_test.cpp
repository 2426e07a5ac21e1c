/*
 * Runs the tween shortcuts for transforms, colors and floats inside a real engine, where a manual
 * clock makes every frame a fixed length. The tween manager and the time scale are shared by the
 * whole process, so the fixture puts both back after each test. Frame order matters throughout:
 * routines run before the tween phase, and a destroyed object is freed only at the end of its
 * frame. The expected values and frame numbers follow from that order.
 */
#include "engine/tween/engine_tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine {
namespace {

// An engine on a manual clock with the tween system installed over the shared manager.
class EngineTweensTest : public ::testing::Test {
 protected:
  // The engine and its tween system are in place before the object is created, since the tests
  // tween that object from their first line.
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
    TweenSystem::Install(*engine_);
    object_ = GameObject::Create("panel");
  }
  // The time scale and the manager outlive the engine. Without these resets, a scale of zero or a
  // leftover tween would carry over into the next test.
  void TearDown() override {
    Time::SetTimeScale(1.0f);
    engine_.reset();
    TweenManager::Instance().Clear();
  }
  // The default of 0.25 s is exact in binary, so sums of frames are exact too and the tests can
  // compare many results with EXPECT_EQ.
  void Step(int frames, double dt = 0.25) { engine_->Step(frames, dt); }
  Transform* T() const { return object_->GetTransform(); }

  std::unique_ptr<Engine> engine_;
  GameObject* object_ = nullptr;
};

TEST_F(EngineTweensTest, InstallIsIdempotent) {
  EXPECT_EQ(TweenSystem::Install(*engine_), engine_->GetSystem<TweenSystem>());
}

TEST_F(EngineTweensTest, TransformShortcutsLandOnTheirEnds) {
  T()->SetLocalScale(Vector3{1, 1, 1});
  DoScale(T(), 2.0f, 1.0f).SetEase(Ease::Linear);
  DoLocalMove(T(), Vector3{4, -2, 0}, 1.0f).SetEase(Ease::Linear);
  // Two frames make 0.5 s, half of each tween: scale 1 to 2 stands at 1.5, and the move from the
  // origin to (4, -2, 0) stands at (2, -1, 0).
  Step(2);
  EXPECT_EQ(T()->LocalScale(), (Vector3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(T()->LocalPosition(), (Vector3{2, -1, 0}));
  Step(2);
  EXPECT_EQ(T()->LocalScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(T()->LocalPosition(), (Vector3{4, -2, 0}));
}

TEST_F(EngineTweensTest, OneScaleAxisLeavesTheOthers) {
  T()->SetLocalScale(Vector3{3, 1, 5});
  DoScaleY(T(), 0.0f, 0.5f);
  Step(1);
  T()->SetLocalScale(Vector3{7, T()->LocalScale().y, 5});  // someone else changes x meanwhile
  Step(1);
  // x keeps the 7 set halfway through. A tween that stored the whole vector at its start would
  // have written 3 back.
  EXPECT_EQ(T()->LocalScale(), (Vector3{7, 0, 5}));
}

TEST_F(EngineTweensTest, RotationYoyoComesBackToRest) {
  // Each loop lasts one frame. The first ends at 10 degrees, and an even loop count ends back at
  // rest; the seven frames stepped below cover the six loops with one to spare.
  DoLocalRotate(T(), Vector3{0, 0, 10}, 0.25f).SetEase(Ease::InOutSine).SetLoops(6, LoopType::Yoyo);
  Step(1);
  EXPECT_NEAR(T()->LocalEulerAngles().z, 10.0f, 1e-3f);
  Step(6);
  EXPECT_NEAR(Quaternion::Angle(T()->LocalRotation(), Quaternion::Identity()), 0.0f, 1e-2f);
}

TEST_F(EngineTweensTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  Transform* other = GameObject::Create("other")->GetTransform();
  // `SetUpdate(true)` puts this tween on unscaled time, so it finishes its 0.5 s in two frames
  // while the other one gets no time at all.
  DoScale(T(), 0.0f, 0.5f).SetUpdate(true);
  DoScale(other, 0.0f, 0.5f);
  Time::SetTimeScale(0.0f);
  Step(2);
  EXPECT_EQ(T()->LocalScale(), (Vector3{0, 0, 0}));
  EXPECT_EQ(other->LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(EngineTweensTest, DestroyedObjectsTweensStopWithoutCallbacks) {
  int callbacks = 0;
  Tween scale = DoScale(T(), 3.0f, 1.0f).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; }).OnKill([&] {
    ++callbacks;
  });
  Step(1);
  EXPECT_EQ(callbacks, 1);
  Destroy(object_);
  Step(4);  // freed at the end of the first of these frames, which still steps the tween
  EXPECT_FALSE(scale.IsActive());
  // The three callbacks share one counter. The two counts are the updates of the first frame and
  // of the frame of Destroy, so neither OnComplete nor OnKill can have run.
  EXPECT_EQ(callbacks, 2);
  EXPECT_FALSE(scale.IsComplete());
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(EngineTweensTest, KillTweensByObjectWithAndWithoutCompleting) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    T()->SetLocalScale(Vector3{1, 1, 1});
    DoScale(T(), 3.0f, 1.0f).SetEase(Ease::Linear);
    Step(2);
    EXPECT_EQ(KillTweens(T(), complete), 1);
    // After 0.5 s the scale is halfway from 1 to 3, at 2. A plain kill leaves it there, and a
    // completing kill moves it to 3. The later frames show that nothing writes to it any more.
    EXPECT_EQ(T()->LocalScale().x, complete ? 3.0f : 2.0f);
    Step(2);
    EXPECT_EQ(T()->LocalScale().x, complete ? 3.0f : 2.0f);
  }
  EXPECT_EQ(KillTweens(nullptr), 0);
}

TEST_F(EngineTweensTest, ShakeOfScaleReturnsToTheScale) {
  T()->SetLocalScale(Vector3{1, 1, 1});
  // 0.75 s is exactly three frames: the first must show a displaced scale, and the last must
  // restore the original without any drift.
  Tween shake = DoShakeScale(T(), 0.75f, 0.2f, 10, 90.0f, false);
  Step(1);
  EXPECT_NE(T()->LocalScale(), (Vector3{1, 1, 1}));
  Step(2);
  EXPECT_FALSE(shake.IsActive());
  EXPECT_EQ(T()->LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(EngineTweensTest, SetterHooksFollowTheirOwner) {
  float volume = 1.0f;
  Color tint{0.2f, 0.4f, 0.6f, 1.0f};
  DoFloat([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f).SetEase(Ease::Linear);
  Tween alpha = DoAlpha(object_, [&] { return tint; }, [&](Color c) { tint = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
  Step(1);
  tint.r = 0.9f;  // changed elsewhere: the alpha tween keeps it
  Step(1);
  EXPECT_EQ(volume, 0.0f);
  EXPECT_EQ(tint, (Color{0.9f, 0.4f, 0.6f, 0.5f}));
  Destroy(object_);
  Step(3);  // the owner lives to the end of the frame of Destroy, so that frame's step still runs
  EXPECT_FALSE(alpha.IsActive());
  // Alpha falls by 0.25 a frame: 0.5 after two frames, 0.25 after the frame of Destroy. The other
  // two frames leave it alone.
  EXPECT_EQ(tint.a, 0.25f);
}

class Waiter : public Component {
 public:
  // Frame number at which the routine went on, or -1 while it still waits.
  int64_t resumedAt = -1;
};

// The tween handle is taken by value so that the suspended routine keeps its own copy. `waiter` is
// a plain pointer and must still be alive when the routine resumes.
Routine WaitForTween(Tween tween, Waiter* waiter) {
  auto wait = WaitForCompletion(tween);
  co_await wait;
  waiter->resumedAt = Time::FrameCount();
}

TEST_F(EngineTweensTest, ARoutineWaitsForATweensEnd) {
  auto* waiter = object_->AddComponent<Waiter>();
  Tween t = DoScale(T(), 2.0f, 0.5f);
  waiter->StartCoroutine(WaitForTween(t, waiter));
  Step(1);
  const int64_t first = Time::FrameCount();
  Step(1);  // the tween ends in this frame's tween phase, after the routines ran
  EXPECT_EQ(waiter->resumedAt, -1);
  Step(1);
  // The tween ends in frame first + 1, but that frame's routines have already run, so the wait is
  // noticed one frame later.
  EXPECT_EQ(waiter->resumedAt, first + 2);

  // A killed tween ends the wait too.
  waiter->resumedAt = -1;
  // With a length of 10 s this tween cannot finish by itself in the two frames stepped, so only
  // the kill can end the wait.
  Tween killed = DoScale(T(), 5.0f, 10.0f);
  waiter->StartCoroutine(WaitForTween(killed, waiter));
  Step(1);
  killed.Kill();
  Step(1);
  EXPECT_NE(waiter->resumedAt, -1);
}

}  // namespace
}  // namespace engine
