/*
 * Checks that game time is cut into fixed steps, scaled and read from a replaceable clock, and
 * that a frame runs its phases in order. Step(n, dt) runs n frames of dt seconds on a clock moved
 * by hand, so the expected values are exact and nothing has to wait. Components and systems record
 * what reaches them, and the tests compare those records with literal expectations. The time scale
 * and both hand-off queues are reached through static calls, so a test sets the scale it needs
 * before stepping.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

class StepCounter : public Component {
 public:
  int steps = 0;
  float deltaSeen = 0;

 protected:
  void FixedUpdate() override {
    ++steps;
    // Inside a fixed step DeltaTime is the step length, 0.02, however long the frame was.
    deltaSeen = Time::DeltaTime();
  }
};

struct CatchUpCase {
  const char* name;
  std::vector<double> frames;  // frame durations
  float timeScale;
  // Holds one entry per entry of frames, because the two sequences are compared whole.
  std::vector<int> stepsPerFrame;
};

class FixedStep : public EngineTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(FixedStep, StepsPerFrame) {
  const CatchUpCase& c = GetParam();
  auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
  Time::SetTimeScale(c.timeScale);
  std::vector<int> got;
  for (double dt : c.frames) {
    // steps is a running total, so the difference around Step is this frame's share.
    int before = counter->steps;
    Step(1, dt);
    got.push_back(counter->steps - before);
  }
  EXPECT_EQ(got, c.stepsPerFrame);
  // At scale 0 no step runs and deltaSeen keeps its initial 0, so the check needs this guard.
  if (counter->steps > 0) {
    EXPECT_FLOAT_EQ(counter->deltaSeen, 0.02f);
  }
}

// A frame of 1.0 s holds 50 steps of 0.02, yet 8 run and the next frame of 0.02 runs just 1, so
// the other 42 are dropped rather than carried over. A remainder below one step is kept: 0.01 +
// 0.01 gives a step every second frame, and 0.02 at scale 0.5 does the same.
INSTANTIATE_TEST_SUITE_P(
    Engine, FixedStep,
    ::testing::Values(CatchUpCase{"OnePerFrame", {0.02, 0.02, 0.02}, 1, {1, 1, 1}},
                      CatchUpCase{"Accumulates", {0.01, 0.01, 0.01, 0.01}, 1, {0, 1, 0, 1}},
                      CatchUpCase{"CatchUpIsBoundedAndTheRestDropped", {1.0, 0.02}, 1, {8, 1}},
                      CatchUpCase{"ScaledTime", {0.02, 0.02, 0.02, 0.02}, 0.5f, {0, 1, 0, 1}},
                      CatchUpCase{"FrozenAtTimeScaleZero", {0.5, 0.5}, 0, {0, 0}}),
    [](const ::testing::TestParamInfo<CatchUpCase>& p) { return std::string(p.param.name); });

TEST_F(EngineTest, TimeValuesFollowTheClockAndTheScale) {
  Step(2, 0.25);
  EXPECT_EQ(Time::FrameCount(), 2);
  EXPECT_DOUBLE_EQ(Time::TimeSinceStartup(), 0.5);
  Time::SetTimeScale(0.5f);
  // Scaled time adds 0.25 * 0.5 = 0.125 to the 0.5 so far, while unscaled time adds the full 0.25.
  Step(1, 0.25);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.125f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(Time::TimeSinceStartup(), 0.625);
  EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.75);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.75);
  clock_->Advance(1.0);  // real time moves between frames too
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.75);
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::TimeScale(), 0.0f) << "a negative scale is stored as 0";
}

TEST_F(EngineTest, WallClocksComeFromTheEngineClock) {
  clock_->SetUtcSeconds(1'000'000'000.0);
  clock_->SetUtcOffsetSeconds(3600);
  EXPECT_DOUBLE_EQ(Time::UtcNowSeconds(), 1'000'000'000.0);
  EXPECT_DOUBLE_EQ(Time::LocalNowSeconds(), 1'000'003'600.0);
  auto utc = std::chrono::duration_cast<std::chrono::seconds>(Time::UtcNow().time_since_epoch()).count();
  EXPECT_EQ(utc, 1'000'000'000);
}

TEST(RealClock, LocalIsUtcPlusTheZoneOffset) {
  RealClock c;
  double utc = c.UtcSeconds();
  EXPECT_GT(utc, 1.7e9);
  double offset = c.UtcOffsetSeconds(utc);
  EXPECT_LE(std::abs(offset), 14 * 3600.0);
}

class System : public EngineSystem {
 public:
  std::vector<std::string> calls;
  void OnInput() override { calls.push_back("input"); }
  void OnFixedStep(float) override { calls.push_back("physics"); }
  void OnUpdate() override { calls.push_back("update"); }
  // The ratio is the time scale; to_string prints six decimals, hence "0.500000" in the expected
  // list.
  void OnTweens(float dt, float unscaled) override { calls.push_back("tweens " + std::to_string(dt / unscaled)); }
  void OnLateUpdate() override { calls.push_back("late"); }
  void OnRender() override { calls.push_back("render"); }
  void OnEndOfFrame() override { calls.push_back("end"); }
};

class Phase : public Component {
 public:
  System* sys = nullptr;

 protected:
  void Update() override { sys->calls.push_back("Update hook"); }
  void LateUpdate() override { sys->calls.push_back("LateUpdate hook"); }
};

TEST_F(EngineTest, SystemsRunAtTheirPhasesAndHandOffsDrainAfterInput) {
  auto* sys = engine_->AddSystem<System>();
  GameObject::Create("p")->AddComponent<Phase>()->sys = sys;
  MainThreadDispatcher::Instance().Enqueue([sys] { sys->calls.push_back("dispatched"); });
  NextFrameQueue::Instance().Post([sys] { sys->calls.push_back("next frame"); });
  Time::SetTimeScale(0.5f);
  // 0.04 s at scale 0.5 is 0.02 s of game time, exactly one fixed step, so "physics" appears once.
  Step(1, 0.04);
  EXPECT_EQ(sys->calls, (std::vector<std::string>{"input", "dispatched", "next frame", "physics", "Update hook", "update",
                                                  "tweens 0.500000", "LateUpdate hook", "late", "render", "end"}));
  EXPECT_EQ(engine_->GetSystem<System>(), sys);
  engine_->RemoveSystem(sys);
  EXPECT_EQ(engine_->GetSystem<System>(), nullptr);
}

// A system that listens to one added before it must be able to unsubscribe in its destructor.
TEST(EngineSystems, AreDestroyedInTheReverseOrderOfAdding) {
  struct Named : EngineSystem {
    Named(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Named() override { log_.push_back(name_); }
    // Held by reference, so the log must outlive the engine; the test declares it outside the
    // block that owns the engine.
    std::vector<std::string>& log_;
    std::string name_;
  };
  std::vector<std::string> gone;
  {
    Engine e(std::make_unique<ManualClock>());
    e.AddSystem<Named>(gone, "first");
    e.AddSystem<Named>(gone, "second");
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace engine::testing
