/*
 * Checks when coroutines run, suspend, resume and end within the engine's frames. A routine is
 * started through a component's StartCoroutine or on a loose RoutineRunner, runs at once up to its
 * first suspension, and is resumed in later frames. The routines here report through a journal or
 * through pointers to locals of the test, so none may be resumed after those locals are gone. Two
 * tables cover the kinds of wait and the ways an owner can stop a routine; single tests cover
 * nesting, exceptions, repeated starts and routines that stop themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Has no behaviour of its own; it is there to own routines.
class Host : public Component {};

struct FakeOperation : AsyncOperation {
  // Flipped by the test itself, so the frame in which the operation completes is known exactly.
  bool done = false;
  bool IsDone() const override { return done; }
};

// Sets *flag when destroyed: shows that a stopped routine's frame (and its locals) went away.
struct Sentinel {
  bool* flag;
  ~Sentinel() { *flag = true; }
};

enum class Wait { NextFrame, EndOfFrame, Seconds, Realtime, Until, While, UntilAlreadyTrue, Operation, Condition };

// Suspends at most once, in the way the kind asks for, and then stores the frame in which it went
// on. If the wait never ends, *resumedAt keeps the caller's value.
Routine WaitOnce(Wait kind, int64_t* resumedAt, FakeOperation* op) {
  switch (kind) {
    case Wait::NextFrame: co_await NextFrame(); break;
    case Wait::EndOfFrame: co_await WaitForEndOfFrame(); break;
    case Wait::Seconds: co_await WaitForSeconds(0.5f); break;
    case Wait::Realtime: co_await WaitForSecondsRealtime(0.5f); break;
    case Wait::Until: {
      // The waiter is a named local, so it lives in the coroutine frame for as long as the routine
      // is suspended on it.
      WaitUntil w([] { return Time::FrameCount() >= 3; });
      co_await w;
      break;
    }
    case Wait::While: {
      // The negated condition of the Until case, so both must resume in frame 3.
      WaitWhile w([] { return Time::FrameCount() < 3; });
      co_await w;
      break;
    }
    case Wait::UntilAlreadyTrue: {
      // The condition holds before the wait begins, so the routine goes straight on and finishes
      // inside StartCoroutine, at frame count 0.
      WaitUntil w([] { return true; });
      co_await w;
      break;
    }
    case Wait::Operation: {
      WaitFor w(*op);
      co_await w;
      break;
    }
    case Wait::Condition: {
      // Captures the pointer by value; the operation itself belongs to the test and outlives the
      // wait.
      WaitUntil w = WaitForCondition([op] { return op->done; });
      co_await w;
      break;
    }
  }
  *resumedAt = Time::FrameCount();
}

struct WaitCase {
  const char* name;
  Wait kind;
  float timeScale;
  int64_t resumedAt;  // frame; 0 = at once; -1 = not within 8 frames
};

class RoutineWaits : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

// Frames of 0.25 s; the routine starts between frames (frame count 0); the operation is done in frame 2.
TEST_P(RoutineWaits, ResumesInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  FakeOperation op;
  // Stays -1 if the routine does not resume within the loop, which is what the frozen time case
  // expects.
  int64_t resumedAt = -1;
  Time::SetTimeScale(c.timeScale);
  host->StartCoroutine(WaitOnce(c.kind, &resumedAt, &op));
  for (int frame = 1; frame <= 8; ++frame) {
    // Set before the step, so frame 2 is the first to see the operation done.
    if (frame == 2) op.done = true;
    Step(1, 0.25);
  }
  EXPECT_EQ(resumedAt, c.resumedAt);
}

// The wait of 0.5 s gives the numbers: at scale 1 a frame adds 0.25 s, so it ends in frame 2; at
// half speed a frame adds 0.125 s, so it ends in frame 4; at scale 0 it never ends. The realtime
// wait ignores the scale and ends in frame 2 even when scaled time stands still.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineWaits,
    ::testing::Values(WaitCase{"NextFrame", Wait::NextFrame, 1, 1},
                      WaitCase{"EndOfFrame", Wait::EndOfFrame, 1, 1},
                      WaitCase{"Seconds", Wait::Seconds, 1, 2},
                      WaitCase{"SecondsAtHalfSpeed", Wait::Seconds, 0.5f, 4},
                      WaitCase{"SecondsFrozenByTimeScaleZero", Wait::Seconds, 0, -1},
                      WaitCase{"RealtimeIgnoresTimeScaleZero", Wait::Realtime, 0, 2},
                      WaitCase{"NextFrameIgnoresTimeScaleZero", Wait::NextFrame, 0, 1},
                      WaitCase{"Until", Wait::Until, 1, 3},
                      WaitCase{"While", Wait::While, 1, 3},
                      WaitCase{"UntilAlreadyTrueDoesNotSuspend", Wait::UntilAlreadyTrue, 1, 0},
                      WaitCase{"Operation", Wait::Operation, 1, 2},
                      WaitCase{"Condition", Wait::Condition, 1, 2}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

// Journals where in the frame it runs.
Routine Phases(std::vector<std::string>* j) {
  // Runs inside StartCoroutine, so it lands in the journal right after "r.Update" and before
  // LateUpdate of the same frame.
  j->push_back("first step");
  co_await WaitForEndOfFrame();
  j->push_back("end of frame " + std::to_string(Time::FrameCount()));
  // Asked at the end of frame 1, this resumes in frame 2 once the Updates are through, but still
  // ahead of LateUpdate.
  co_await NextFrame();
  j->push_back("after update " + std::to_string(Time::FrameCount()));
  co_await WaitForEndOfFrame();
  j->push_back("end of frame " + std::to_string(Time::FrameCount()));
  co_await WaitForEndOfFrame();  // asked at the end of a frame: the next frame's end
  j->push_back("end of frame " + std::to_string(Time::FrameCount()));
}

class StartsInUpdate : public Recorder {
 public:
  using Recorder::Recorder;

 protected:
  void Update() override {
    // The base class call journals "r.Update" first, which fixes its place before "first step".
    Recorder::Update();
    // Without the frame check, every Update would start another routine.
    if (Time::FrameCount() == 1) StartCoroutine(Phases(journal_));
  }
};

TEST_F(EngineTest, RoutinesResumeAfterUpdateAndAtTheEndOfTheFrame) {
  auto& j = journal_;
  GameObject::Create("r")->AddComponent<StartsInUpdate>(&j);
  // Drops the Awake and OnEnable entries written while the component was added.
  j.clear();
  Step(3);
  EXPECT_THAT(j, ElementsAre("r.Start", "r.FixedUpdate", "r.Update", "first step", "r.LateUpdate", "end of frame 1",
                             "r.FixedUpdate", "r.Update", "after update 2", "r.LateUpdate", "end of frame 2",
                             "r.FixedUpdate", "r.Update", "r.LateUpdate", "end of frame 3"));
}

Routine Child(std::vector<std::string>* j, int frames) {
  j->push_back("child begins " + std::to_string(Time::FrameCount()));
  // Each turn costs one frame; with 0 frames the child ends without ever suspending.
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  j->push_back("child ends " + std::to_string(Time::FrameCount()));
}

Routine Parent(std::vector<std::string>* j, int childFrames) {
  j->push_back("parent begins");
  // Kept as a local, so the child's handle lives in the parent's frame while the parent waits on
  // it.
  Routine child = Child(j, childFrames);
  co_await child;
  j->push_back("parent resumes " + std::to_string(Time::FrameCount()));
}

TEST_F(EngineTest, NestedRoutineRunsAtOnceAndItsParentResumesInTheFrameItEnds) {
  auto& j = journal_;
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  host->StartCoroutine(Parent(&j, 2));
  EXPECT_THAT(j, ElementsAre("parent begins", "child begins 0"));
  // The child begins at frame count 0 and waits twice, so it ends in frame 2; the parent goes on
  // in that same frame, not one later.
  Step(2);
  EXPECT_THAT(j, ElementsAre("parent begins", "child begins 0", "child ends 2", "parent resumes 2"));

  j.clear();
  host->StartCoroutine(Parent(&j, 0));  // a child that ends in its first step: no suspension at all
  EXPECT_THAT(j, ElementsAre("parent begins", "child begins 2", "child ends 2", "parent resumes 2"));
}

Routine EveryFrame(int* count, bool* frameGone) {
  Sentinel s{frameGone};
  for (;;) {
    // Counts before waiting, so the start itself gives 1 and every frame adds one more. The loop
    // has no exit: the sentinel can fire only when the routine is stopped from outside.
    ++*count;
    co_await NextFrame();
  }
}

struct StopCase {
  const char* name;
  std::function<void(GameObject*, Host*)> act;
  // Whether the act is expected to end the routine.
  bool stops;
};

class RoutineStops : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, OwnerStateDecides) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* go = GameObject::Create("host", parent->GetTransform());
  auto* host = go->AddComponent<Host>();
  int count = 0;
  bool gone = false;
  host->StartCoroutine(EveryFrame(&count, &gone));
  Step(1);
  // One count from the start and one from the first frame.
  EXPECT_EQ(count, 2);
  GetParam().act(go, host);
  Step(3);
  if (GetParam().stops) {
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(gone) << "the stopped routine's frame is destroyed";
  } else {
    // A routine that was not stopped adds one count in each of the three frames: 2 + 3 = 5.
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(gone);
  }
  parent->SetActive(false);  // the locals the routine points at end with this test
  EXPECT_TRUE(gone);
}

// What counts is whether the owning object is active, not whether the component is enabled:
// disabling just the component leaves the routine running. Reactivating the object does not bring
// a stopped routine back.
INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineStops,
    ::testing::Values(
        StopCase{"DeactivatingTheObject", [](GameObject* go, Host*) { go->SetActive(false); }, true},
        StopCase{"DeactivatingAParent", [](GameObject* go, Host*) { go->GetTransform()->Parent()->GetGameObject()->SetActive(false); }, true},
        StopCase{"DeactivatingAndReactivating", [](GameObject* go, Host*) { go->SetActive(false); go->SetActive(true); }, true},
        StopCase{"DestroyingTheObject", [](GameObject* go, Host*) { Destroy(go); }, true},
        StopCase{"StopAllCoroutines", [](GameObject*, Host* h) { h->StopAllCoroutines(); }, true},
        StopCase{"DisablingOnlyTheComponent", [](GameObject*, Host* h) { h->SetEnabled(false); }, false}),
    [](const ::testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

TEST_F(EngineTest, StartCoroutineOnAnInactiveObjectFails) {
  GameObject* go = GameObject::Create("sleeper");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  int count = 0;
  bool gone = false;
  RoutineHandle h = host->StartCoroutine(EveryFrame(&count, &gone));
  EXPECT_FALSE(h);
  // The body is never entered, or the count would already be 1.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Log::Contains("'sleeper' is inactive", LogLevel::Error));
}

Routine Throws(int* steps) {
  ++*steps;
  co_await NextFrame();
  ++*steps;
  throw std::runtime_error("boom in a step");
}

Routine ParentOfThrower(int* steps, bool* resumed) {
  Routine child = Throws(steps);
  // The child's exception is not passed on to this wait; the parent simply resumes.
  co_await child;
  *resumed = true;
}

TEST_F(EngineTest, ExceptionInAStepEndsThatRoutineOnly) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  int throwerSteps = 0;
  int count = 0;
  bool gone = false;
  RoutineHandle thrower = host->StartCoroutine(Throws(&throwerSteps));
  // Runs beside the failing routine on the same component, to show that the failure does not reach
  // it.
  RoutineHandle other = host->StartCoroutine(EveryFrame(&count, &gone));
  Step(3);
  // One step at the start and the throwing one in frame 1; after that it is not resumed again.
  EXPECT_EQ(throwerSteps, 2);
  EXPECT_FALSE(thrower);
  EXPECT_TRUE(other);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(Log::Contains("boom in a step", LogLevel::Exception));
  EXPECT_TRUE(Log::Contains("in a routine of", LogLevel::Exception));

  int childSteps = 0;
  bool parentResumed = false;
  host->StartCoroutine(ParentOfThrower(&childSteps, &parentResumed));
  Step(1);
  EXPECT_TRUE(parentResumed) << "a parent waiting on a failed child goes on";
  // The endless routine still points at locals of this test, so it has to be stopped before they
  // go.
  host->StopAllCoroutines();
}

Routine CountSteps(int* steps) {
  for (int i = 0; i < 3; ++i) {
    // Three counts in all: one at the start and one in each of the next two resumes. A further
    // resume leaves the loop and ends the routine.
    ++*steps;
    co_await NextFrame();
  }
}

TEST_F(EngineTest, OneRoutineStartedByTwoRunnersRunsOnce) {
  auto* a = GameObject::Create("a")->AddComponent<Host>();
  auto* b = GameObject::Create("b")->AddComponent<Host>();
  int steps = 0;
  Routine r = CountSteps(&steps);
  a->StartCoroutine(r);
  b->StartCoroutine(r);
  // A runner outside any component, so the refusal is checked there as well as between two
  // components.
  RoutineRunner loose;
  loose.Start(r);
  // Only the first start ran a step; had the others been accepted, the count would be higher.
  EXPECT_EQ(steps, 1);
  Step(5);
  // The loose runner must not hold the routine either, so this resume leaves the count at 3.
  loose.Resume(RoutinePhase::Update);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(r.Done());
  EXPECT_TRUE(Log::Contains("already running", LogLevel::Warning));
}

// Stops itself (or deactivates its own object) in the middle of a step.
Routine StopsItself(Host* host, bool viaDeactivation, int* after, bool* frameGone) {
  Sentinel s{frameGone};
  co_await NextFrame();
  if (viaDeactivation) {
    host->GetGameObject()->SetActive(false);
  } else {
    host->StopAllCoroutines();
  }
  ++*after;  // the rest of this step still runs; the frame goes right after it
  co_await NextFrame();
  // Must not be reached: the test expects exactly one increment after the stop.
  ++*after;
}

TEST_F(EngineTest, RoutineMayStopItselfMidStep) {
  // Both ways of stopping run in the same engine, each with its own host and its own locals.
  for (bool viaDeactivation : {false, true}) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int after = 0;
    bool gone = false;
    host->StartCoroutine(StopsItself(host, viaDeactivation, &after, &gone));
    Step(3);
    EXPECT_EQ(after, 1) << viaDeactivation;
    EXPECT_TRUE(gone) << viaDeactivation;
  }
}

TEST_F(EngineTest, LooseRunnerStepsWithoutAComponent) {
  RoutineRunner runner;
  int steps = 0;
  runner.Start(CountSteps(&steps));
  EXPECT_EQ(runner.Count(), 1u);
  // Moves the frame count on but does not resume this runner, which no component owns; the Resume
  // calls below do that.
  Step(1);
  runner.Resume(RoutinePhase::Update);
  runner.Resume(RoutinePhase::Update);  // same frame: a NextFrame wait is not over twice
  // One step at the start and one from the first Resume.
  EXPECT_EQ(steps, 2);
  runner.StopAll();
  EXPECT_TRUE(runner.Empty());
}

}  // namespace
}  // namespace engine::testing
