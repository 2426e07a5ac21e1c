/*
 * Drives sequences by hand through a tween manager of the test's own, with no engine involved.
 * Tweens and callbacks append names to `log`, so one vector comparison checks both the order and
 * the number of calls, while `value` shows where the animation stands. The tests cover placement
 * in time, start values, loops, nesting, early completion and death of a target. Several repeat
 * one scenario with small and very large steps, because the outcome must not depend on how time is
 * cut up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// A manager, an event log that callbacks write to, and a float the sequences animate.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
  }

  // A linear tween of `value` that logs its completion as `name`.
  Tween Part(const std::string& name, float end, float duration) {
    // Only the end is given; the start is read through the getter when the tween starts. Chained
    // parts therefore continue from wherever `value` then stands.
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnComplete([this, name] { log.push_back(name); });
  }
  std::function<void()> Note(const std::string& name) {
    return [this, name] { log.push_back(name); };
  }
  // Passes the same time as scaled and unscaled delta, so `SetUpdate` makes no difference for
  // tests that step this way.
  void Step(int n, float dt) {
    for (int i = 0; i < n; ++i) tweens.Update(dt, dt);
  }

  TweenManager tweens;
  std::vector<std::string> log;
  float value = 0.0f;
};

// Append / Join / Insert / callbacks, in time order (ties in the order added), whether the pass is
// small or swallows the whole sequence in one step.
TEST_F(SequenceTest, ItemsRunInTimeOrderWhateverTheStepSize) {
  // B and C both end at 0.5 s, and B comes first because it was added first. A and c1 tie at 1 s
  // in the same way, as do D and c2 at 1.5 s.
  const std::vector<std::string> expected = {"c0", "B", "C", "A", "c1", "D", "c2", "done"};
  for (float dt : {0.125f, 0.3f, 10.0f}) {
    SCOPED_TRACE(dt);
    log.clear();
    float b = 0, c = 0, d = 0;
    tweens.NewSequence()
        .AppendCallback(Note("c0"))                                  // at 0
        .Append(Part("A", 1.0f, 1.0f))                               // 0 .. 1
        .Join(tweens.FromTo<float>(0, 1, 0.5f, [&](float v) { b = v; }).OnComplete(Note("B")))  // 0 .. 0.5
        .AppendCallback(Note("c1"))                                  // at 1
        .Insert(0.25f, tweens.FromTo<float>(0, 1, 0.25f, [&](float v) { c = v; }).OnComplete(Note("C")))  // .25 .. .5
        .Append(tweens.FromTo<float>(0, 1, 0.5f, [&](float v) { d = v; }).OnComplete(Note("D")))  // 1 .. 1.5
        .AppendCallback(Note("c2"))                                  // at 1.5
        .OnComplete(Note("done"));
    // The cast truncates, so the two extra passes make sure the end is reached: a step of 0.125
    // gives 12 + 2 passes, and a step of 10 gives 0 + 2. The sequence has to finish within the
    // loop body, because its setters write to the locals b, c and d by reference.
    Step(static_cast<int>(1.5f / dt) + 2, dt);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
  }
}

TEST_F(SequenceTest, JoinedAndInsertedTweensPlayAtTheirPlace) {
  float joined = 0.0f;
  // Join starts its tween together with the item appended last, so both begin after the 0.5 s
  // interval. The prepended interval moves them to 0.75 s.
  tweens.NewSequence()
      .AppendInterval(0.5f)
      .Append(Part("A", 1.0f, 1.0f))
      .Join(tweens.FromTo<float>(0, 2, 0.5f, [&](float v) { joined = v; }).SetEase(Ease::Linear))
      .PrependInterval(0.25f);  // everything 0.25 s later
  Step(3, 0.25f);  // 0.75 s: A and the joined tween are just starting
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(joined, 0.0f);
  // At 1 s both tweens have played for 0.25 s: a quarter of A gives 0.25, and half of the joined
  // one gives 1 out of 2.
  Step(1, 0.25f);
  EXPECT_EQ(value, 0.25f);
  EXPECT_EQ(joined, 1.0f);
}

// Each step of a pop takes its start value when it starts, from where the step before left it.
TEST_F(SequenceTest, TweensOnOneValueStartFromWhereThePreviousEnded) {
  for (float dt : {0.05f, 1.0f}) {
    SCOPED_TRACE(dt);
    value = 0.0f;
    std::vector<float> startsSeen;
    // OnStart records `value` before the tween has written anything, which exposes the start value
    // it is going to use.
    auto step = [&](float end, float duration, Ease ease) {
      return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
          .SetEase(ease)
          .OnStart([&] { startsSeen.push_back(value); });
    };
    Sequence pop = tweens.NewSequence()
                       .Append(step(1.0f, 0.2f, Ease::OutBack))
                       .Append(step(0.95f, 0.1f, Ease::InOutSine))
                       .Append(step(1.0f, 0.1f, Ease::InOutSine));
    // A step of 0.05 takes about nine passes, while a step of 1 crosses all three tweens in a
    // single pass and must still start them one after the other.
    Step(static_cast<int>(0.4f / dt) + 1, dt);
    // OutBack swings past 1 on the way but ends on exactly 1, so the second tween starts from 1
    // and not from the overshoot.
    EXPECT_EQ(startsSeen, (std::vector<float>{0.0f, 1.0f, 0.95f}));
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(pop.IsActive());
  }
}

TEST_F(SequenceTest, KillWithCompleteRunsTheCallbacksStillDueInOrder) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    log.clear();
    value = 0.0f;
    int target = 0;
    Sequence s = tweens.NewSequence()
                     .Append(Part("A", 1.0f, 1.0f))
                     .AppendCallback(Note("c1"))
                     .Append(Part("B", 3.0f, 1.0f))
                     .AppendCallback(Note("c2"))
                     .SetTarget(&target)
                     .OnComplete(Note("done"));
    Step(1, 0.5f);
    // The count is 1 for the sequence as a whole; its nested parts are not counted. `target`
    // serves only as an address to find the sequence by.
    EXPECT_EQ(tweens.KillTarget(&target, complete), 1);
    if (complete) {
      EXPECT_EQ(log, (std::vector<std::string>{"A", "c1", "B", "c2", "done"}));
      EXPECT_EQ(value, 3.0f);
    } else {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(value, 0.5f);
    }
    Step(4, 0.5f);
    // Stepping on past the old end shows that a killed sequence runs nothing late and a completed
    // one runs nothing twice.
    EXPECT_EQ(log.size(), complete ? 5u : 0u);
    EXPECT_FALSE(s.IsActive());
  }
}

// A callback inside the sequence completes it: the current step ends first, then the rest runs once.
TEST_F(SequenceTest, CompletingFromItsOwnCallbackRunsEachCallbackOnce) {
  // Declared apart from its assignment because the callback captures `s` by reference. The
  // callback first runs in Step, when `s` already holds the sequence.
  Sequence s;
  s = tweens.NewSequence()
          .AppendCallback(Note("c0"))
          .Append(Part("A", 1.0f, 1.0f))
          .AppendCallback([&] {
            log.push_back("c1");
            s.Complete();
          })
          .Append(Part("B", 2.0f, 1.0f))
          .AppendCallback(Note("c2"))
          .OnComplete(Note("done"));
  // c1 is due at 1 s, in the second pass, and completes everything from inside the manager's
  // update. The third pass would reveal a second run of B, c2 or done.
  Step(3, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"c0", "A", "c1", "B", "c2", "done"}));
  EXPECT_EQ(value, 2.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndYoyoComesBack) {
  {
    SCOPED_TRACE("restart");
    log.clear();
    value = 0.0f;
    tweens.NewSequence().AppendCallback(Note("c")).Append(Part("A", 1.0f, 1.0f)).SetLoops(2, LoopType::Restart).OnComplete(Note("done"));
    Step(3, 0.5f);  // 1.5 s: second cycle, rewound and halfway again
    EXPECT_EQ(value, 0.5f);
    Step(2, 0.5f);
    // A cycle lasts 1 s, so the five passes cover both cycles and a bit more. The rewind arms the
    // callback and A's completion again, hence one "c" and one "A" per cycle.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "A", "c", "A", "done"}));
    EXPECT_EQ(value, 1.0f);
  }
  {
    SCOPED_TRACE("yoyo");
    log.clear();
    value = 0.0f;
    tweens.NewSequence().Append(Part("A", 1.0f, 1.0f)).AppendCallback(Note("end")).SetLoops(2, LoopType::Yoyo).OnComplete(Note("done"));
    Step(3, 0.5f);
    EXPECT_EQ(value, 0.5f);  // playing back
    Step(2, 0.5f);
    EXPECT_EQ(value, 0.0f);
    // Unlike a restart, the way back logs neither "A" nor "end" again; only the completion of the
    // whole sequence follows.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "end", "done"}));
  }
}

TEST_F(SequenceTest, ANestedTweenWhoseTargetDiesKillsTheSequenceQuietly) {
  bool alive = true;
  float other = 0.0f;
  Sequence s = tweens.NewSequence()
                   .Append(Part("A", 1.0f, 1.0f).SetTarget(&alive, [&] { return alive; }))
                   .Join(tweens.FromTo<float>(0, 1, 1.0f, [&](float v) { other = v; }).SetEase(Ease::Linear))
                   .AppendCallback(Note("after"))
                   .OnComplete(Note("done"))
                   .OnKill(Note("killed"));
  Step(1, 0.5f);
  alive = false;
  // The first of these passes finds A's target gone and ends the whole sequence before the joined
  // tween moves, so `other` stays at the 0.5 of the first pass. Not even OnKill is logged.
  Step(3, 0.5f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(other, 0.5f);
}

TEST_F(SequenceTest, OnlyFreshTweensJoinAndOnlyBeforeTheStart) {
  // One pass is enough to make this tween a running one, which a sequence refuses. The refusal
  // affects neither side: the tween plays on, and the sequence still accepts S.
  Tween running = Part("R", 1.0f, 1.0f);
  Step(1, 0.25f);
  Sequence s = tweens.NewSequence().Append(running);
  EXPECT_TRUE(Log::Contains("only a new tween", LogLevel::Warning));
  s.Append(Part("S", 1.0f, 1.0f));
  EXPECT_TRUE(running.IsActive());  // still playing on its own

  Tween inner = Part("I", 1.0f, 1.0f);
  Sequence other = tweens.NewSequence().Append(inner);
  s.Append(inner);  // already in another sequence
  s.Append(s);      // itself
  Step(1, 0.25f);
  // Cleared so that the check below sees only the warning caused by the late callback.
  Log::ClearEntries();
  ASSERT_TRUE(s.IsActive());
  s.AppendCallback(Note("late"));
  EXPECT_TRUE(Log::Contains("before the sequence starts", LogLevel::Warning));
  s.Complete();
  EXPECT_EQ(log, (std::vector<std::string>{"S"}));  // no "late", no second "I"
  other.Complete();
  // "I" appears only now and only once, which shows that the tween stayed with the sequence that
  // took it first.
  EXPECT_EQ(log, (std::vector<std::string>{"S", "I"}));
}

TEST_F(SequenceTest, NestedTweensAreTheSequencesNotTheManagers) {
  int owner = 0;
  // The target and id are set before nesting, yet the manager's kill calls below find nothing
  // under either: once appended, the tween can be reached only through its sequence.
  Tween inner = Part("inner", 1.0f, 1.0f).SetTarget(&owner).SetId("inner");
  Sequence s = tweens.NewSequence().Append(inner).OnComplete(Note("done"));
  EXPECT_EQ(tweens.KillTarget(&owner), 0);
  EXPECT_EQ(tweens.KillId("inner", true), 0);
  inner.Complete();  // refused: the sequence decides
  EXPECT_TRUE(Log::Contains("completes with its sequence", LogLevel::Warning));
  Step(4, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "done"}));
  // The handle still answers after the end, and it reports completion although its own Complete
  // was refused earlier.
  EXPECT_TRUE(inner.IsComplete());
}

TEST_F(SequenceTest, NestedSequencesPlayInside) {
  // The inner sequence takes up 0.5 s of the outer one, so B starts at 0.5 s and brings `value`
  // from 1 back to 0.
  Sequence inner = tweens.NewSequence().Append(Part("A", 1.0f, 0.5f)).AppendCallback(Note("inner end"));
  tweens.NewSequence()
      .AppendCallback(Note("outer start"))
      .Append(inner)
      .Append(Part("B", 0.0f, 0.5f))
      .OnComplete(Note("done"));
  Step(1, 0.25f);
  EXPECT_EQ(value, 0.5f);
  Step(5, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "A", "inner end", "B", "done"}));
  EXPECT_EQ(value, 0.0f);
}

// A yoyo plays its nested sequence backwards: each tween goes back to the value it started from.
TEST_F(SequenceTest, YoyoPlaysANestedSequenceBackwards) {
  for (LoopType type : {LoopType::Yoyo, LoopType::Restart}) {
    SCOPED_TRACE(type == LoopType::Yoyo ? "yoyo" : "restart");
    value = 0.0f;
    Sequence inner = tweens.NewSequence().Append(Part("A", 1.0f, 0.5f)).Append(Part("B", 2.0f, 0.5f));
    tweens.NewSequence().Append(inner).SetLoops(2, type);
    std::vector<float> trace;
    // A cycle is 1 s or four passes, so two cycles end on the eighth, and the ninth shows that the
    // value then rests. The fourth pass tells the loop types apart: yoyo stands at its turning
    // point, 2, while restart is already back at 0.
    for (int i = 0; i < 9; ++i) {
      tweens.Update(0.25f, 0.25f);
      trace.push_back(value);
    }
    if (type == LoopType::Yoyo) {
      EXPECT_EQ(trace, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f, 0.0f}));
    } else {
      // At 1 s the second cycle has begun: rewound to the start.
      EXPECT_EQ(trace, (std::vector<float>{0.5f, 1.0f, 1.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f}));
    }
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstPassAndDelaysCount) {
  Sequence empty = tweens.NewSequence().OnComplete(Note("empty"));
  Sequence delayed = tweens.NewSequence().AppendCallback(Note("delayed")).SetDelay(0.5f).SetUpdate(true);
  // No scaled time passes, yet the empty sequence completes, since it needs a pass and not a
  // duration. The delayed one counts unscaled time and needs two passes of 0.25 s to get through
  // its 0.5 s delay.
  tweens.Update(0.0f, 0.25f);
  EXPECT_EQ(log, std::vector<std::string>{"empty"});
  tweens.Update(0.0f, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"empty", "delayed"}));
  EXPECT_FALSE(delayed.IsActive());
}

}  // namespace
}  // namespace engine
