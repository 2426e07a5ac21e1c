/*
 * Pins down the life of a single tween: delay, start, updates, loops, completion and kill, with
 * the callbacks raised on the way. Time moves only when a test calls Update, mostly through Step
 * or Trace, and the results are read from the fixture's value and writes or from locals captured
 * by the callbacks. Several tests act on a tween from inside a callback, so they also fix what may
 * happen while a pass is running. Durations and steps are mostly multiples of 0.25 s, which add up
 * exactly and allow comparison with EXPECT_EQ. Refused calls and thrown exceptions are checked
 * through the log.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// A manager of its own and one float that the tweens write; Step() runs passes with a fixed delta.
class TweenTest : public ::testing::Test {
 protected:
  // The log is static and outlives a test, so old entries must go, or a Log::Contains check could
  // pass on a message left by an earlier test.
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
  }

  // Animates value from whatever it holds when the tween starts. Only the setter counts in writes,
  // so a test that assigns value directly does not disturb the count.
  Tween ValueTo(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; ++writes; }, end, duration);
  }
  // Gives both clocks the same delta, so scaled and unscaled tweens behave alike here. Tests that
  // need the clocks to differ call Update themselves.
  void Step(int n, float dt) {
    for (int i = 0; i < n; ++i) tweens.Update(dt, dt);
  }
  // Like Step, but records value after each pass, also after passes in which nothing wrote it.
  std::vector<float> Trace(int n, float dt) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      tweens.Update(dt, dt);
      out.push_back(value);
    }
    return out;
  }

  TweenManager tweens;
  float value = 0.0f;
  int writes = 0;
};

TEST_F(TweenTest, LinearTweenFollowsTimeAndLandsOnItsEnd) {
  int completes = 0;
  Tween t = ValueTo(2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  // The end is reached on the fourth step; the fifth pass repeats 2.0 because value is left alone.
  EXPECT_EQ(Trace(5, 0.25f), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.0f}));
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(writes, 4);  // nothing after the end
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  ValueTo(1.0f, 1.0f);
  Step(1, 0.5f);
  // OutQuad is 1 - (1 - t)^2, so halfway gives 1 - 0.25 = 0.75, where a linear tween would give
  // 0.5.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

// Steps such as 0.02 do not add up to the duration exactly in floating point, and a + (b - a) * 1
// is not always b: the last step must still come on time and write the end value itself.
TEST_F(TweenTest, EveryEaseEndsOnTimeOnTheExactEndValue) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(ToString(ease)));
    // Reset for each ease, as the previous round left value at 0.7 and the tween would then have
    // no distance to cover.
    value = 0.1f;
    bool done = false;
    tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, 0.7f, 0.2f)
        .SetEase(ease)
        .OnComplete([&] { done = true; });
    // Nine steps make about 0.18 s of the 0.2 s; the tenth has to finish the tween even if the
    // float sum falls a hair short.
    Step(9, 0.02f);
    EXPECT_FALSE(done);
    Step(1, 0.02f);
    EXPECT_TRUE(done);
    EXPECT_EQ(value, 0.7f);
  }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  std::vector<std::string> events;
  ValueTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { events.push_back("start"); });
  Step(1, 0.25f);
  value = 4.0f;  // changed during the delay: the tween starts from here
  // The delay ends exactly on this step with no time left over, so the tween starts and shows its
  // start value, 4.
  Step(1, 0.25f);
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  EXPECT_EQ(value, 4.0f);
  Step(2, 0.25f);
  // Half of the second has been played: 4 + (10 - 4) * 0.5 = 7. A start value read at creation
  // would give 5.
  EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenTest, DelayLongerThanDurationWaitsThenPlaysWithTheRemainder) {
  int starts = 0, updates = 0, completes = 0;
  ValueTo(1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetDelay(1.0f)
      .OnStart([&] { ++starts; })
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completes; });
  Step(3, 0.3f);  // 0.9 s: still waiting, the target untouched
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(starts, 0);
  Step(1, 0.3f);  // 1.2 s: started, 0.2 s into it
  EXPECT_EQ(starts, 1);
  // The 0.2 s left after the delay is played in the same step: 0.2 / 0.5 = 0.4. Dropping it would
  // leave value at 0 here.
  EXPECT_NEAR(value, 0.4f, 1e-5f);
  Step(1, 0.3f);
  EXPECT_EQ(value, 1.0f);
  // One update for each of the two steps that moved the tween; the three waiting steps raised
  // none.
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 1);
}

// One setup for a tween without duration; name labels a failure through SCOPED_TRACE.
struct ZeroCase {
  const char* name;
  int loops;
  LoopType type;
  float delay;
};

TEST_F(TweenTest, ZeroDurationAppliesItsEndValueOnce) {
  // With no duration the loop settings lose their effect: infinite loops still complete, and two
  // yoyo cycles stop on the end value 3, not back on the start as they do with a real duration.
  const ZeroCase cases[] = {
      {"once", 1, LoopType::Restart, 0.0f},
      {"infinite loops", -1, LoopType::Restart, 0.0f},
      {"yoyo", 2, LoopType::Yoyo, 0.0f},
      {"after a delay", 1, LoopType::Restart, 0.5f},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0.0f;
    writes = 0;
    int updates = 0, completes = 0;
    ValueTo(3.0f, 0.0f).SetLoops(c.loops, c.type).SetDelay(c.delay).OnUpdate([&] { ++updates; }).OnComplete([&] {
      ++completes;
    });
    Step(1, 0.25f);
    // After 0.25 s the case with a 0.5 s delay is still waiting, while the others have already
    // written their value.
    EXPECT_EQ(writes, c.delay > 0.0f ? 0 : 1);
    // The further steps end the delayed case and show that a finished tween neither writes nor
    // calls back again.
    Step(5, 0.25f);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, TweenMadeDuringAPassStartsOnTheNextPass) {
  float other = 0.0f;
  Tween second;
  // Runs inside the pass that finishes the first tween, so a new tween joins the manager while it
  // is going through its tweens.
  ValueTo(1.0f, 0.25f).OnComplete([&] {
    second = tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  });
  Step(1, 0.25f);
  ASSERT_TRUE(second.IsActive());
  EXPECT_EQ(other, 0.0f);  // not touched in the pass that made it
  Step(1, 0.25f);
  // One step of 0.25 s over a 1 s linear tween: the time of the pass that made it is not counted.
  EXPECT_EQ(other, 0.25f);  // then a full step
}

TEST_F(TweenTest, ScaledAndUnscaledTweensWithTimeScaleZero) {
  float scaled = 0.0f, unscaled = 0.0f;
  // FromTo is given its start value and needs no getter, so each tween only has a setter to its
  // own variable.
  tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  Tween u = tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUpdate(true);
  for (int i = 0; i < 2; ++i) tweens.Update(0.0f, 0.25f);  // time scale 0: scaled delta 0
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 0.5f);
  for (int i = 0; i < 2; ++i) tweens.Update(0.0f, 0.25f);
  EXPECT_FALSE(u.IsActive());
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1);  // the scaled one still waits for time
}

// A loop setup with the values expected from Trace, including steps after the end, where value has
// to hold.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  std::vector<float> trace;  // value after each step of 0.5 s over a 1 s tween from 0 to 1
};

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  // At 1 s a restarting tween already shows 0, the start of its next cycle, whereas a yoyo shows
  // its turning point 1. Only the last cycle of a restart shows its end value: the sixth entry is
  // 1, not 0.
  const LoopCase cases[] = {
      {"restart 3", 3, LoopType::Restart, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
      {"yoyo 3", 3, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
      {"yoyo 2 ends at the start", 2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0.0f;
    int completes = 0;
    ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
    EXPECT_EQ(Trace(7, 0.5f), c.trace);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, YoyoSixTimesOnAnEaseReturnsExactlyToTheStart) {
  value = 0.25f;
  Tween t = ValueTo(10.0f, 0.225f).SetEase(Ease::InOutSine).SetLoops(6, LoopType::Yoyo);
  // Six cycles of 0.225 s take 1.35 s and 200 steps cover over 3.3 s. A cycle is 13.5 steps long,
  // so turning points fall between steps and rounding gets a chance to build up; the end must
  // still be exactly 0.25.
  Step(200, 1.0f / 60.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(value, 0.25f);
}

TEST_F(TweenTest, InfiniteLoopsRunUntilCompletedOnTheEndValue) {
  int completes = 0;
  Tween t = ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Step(7, 0.5f);  // 3.5 s: in the fourth cycle, which plays backwards
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(value, 0.5f);
  // The running cycle is heading back to 0, yet completing an endless yoyo settles on the end
  // value it was given.
  t.Complete();
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
}

// The three routes to a kill; the test below expects the same outcome from each.
enum class KillWay { Handle, Target, Id };

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  // Only the address of owner matters, as the key for KillTarget; its content is never read.
  int owner = 0;
  for (KillWay way : {KillWay::Handle, KillWay::Target, KillWay::Id}) {
    for (bool complete : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(way)) + (complete ? " complete" : " plain"));
      value = 0.0f;
      int completes = 0, kills = 0;
      Tween t = ValueTo(1.0f, 1.0f)
                    .SetEase(Ease::Linear)
                    .SetTarget(&owner)
                    .SetId("fade")
                    .OnComplete([&] { ++completes; })
                    .OnKill([&] { ++kills; });
      Step(1, 0.5f);
      // Kill on a handle gives no count to check, so n starts at the 1 that the two manager calls
      // must return.
      int n = 1;
      switch (way) {
        case KillWay::Handle: t.Kill(complete); break;
        case KillWay::Target: n = tweens.KillTarget(&owner, complete); break;
        case KillWay::Id: n = tweens.KillId("fade", complete); break;
      }
      EXPECT_EQ(n, 1);
      // A plain kill freezes value at the halfway point, a completing one first jumps to the end
      // and raises OnComplete. OnKill runs once in both cases.
      EXPECT_EQ(value, complete ? 1.0f : 0.5f);
      EXPECT_EQ(completes, complete ? 1 : 0);
      EXPECT_EQ(kills, 1);
      EXPECT_FALSE(t.IsActive());
      // Another full second, enough to carry a tween that was still alive from 0.5 to its end.
      Step(2, 0.5f);
      EXPECT_EQ(value, complete ? 1.0f : 0.5f);  // never advanced again
      EXPECT_EQ(completes, complete ? 1 : 0);
    }
  }
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedRunsItsWholeCompletion) {
  std::vector<std::string> events;
  value = 2.0f;
  Tween t = ValueTo(5.0f, 1.0f).SetDelay(3.0f).OnStart([&] { events.push_back("start"); }).OnComplete([&] {
    events.push_back("complete");
  });
  // The tween has no target, and null must not be taken to mean "tweens without a target".
  EXPECT_EQ(tweens.KillTarget(nullptr, true), 0);
  t.Complete();  // made this pass, not yet updated, still in its delay
  EXPECT_EQ(value, 5.0f);
  // Completing skips the delay but not the callbacks: OnStart still comes first, so code that
  // pairs the two stays in step.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  // Five seconds, beyond the 3 s delay and 1 s duration, so a tween left in the manager would add
  // more events.
  Step(20, 0.25f);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenTest, IdsMatchByKindAndValue) {
  int a = 0;
  // The three ids differ in kind: text, number and address. The text "1" and the number 1 must not
  // match each other.
  Tween byText = ValueTo(1.0f, 1.0f).SetId("1");
  Tween byNumber = ValueTo(1.0f, 1.0f).SetId(1);
  Tween byObject = ValueTo(1.0f, 1.0f).SetId(&a);
  Tween none = ValueTo(1.0f, 1.0f);
  EXPECT_EQ(tweens.KillId(2), 0);
  EXPECT_EQ(tweens.KillId(TweenId()), 0);  // an empty id names nothing, not the tweens without one
  EXPECT_EQ(tweens.KillId(1), 1);
  EXPECT_TRUE(byText.IsActive());
  EXPECT_FALSE(byNumber.IsActive());
  // An id set from a literal is found by an equal std::string, so text is matched by content and
  // not by pointer.
  EXPECT_EQ(tweens.KillId(std::string("1")), 1);
  EXPECT_EQ(tweens.KillId(static_cast<const void*>(&a)), 1);
  EXPECT_FALSE(byObject.IsActive());
  EXPECT_TRUE(none.IsActive());
}

TEST_F(TweenTest, KillingItselfFromItsOwnCallback) {
  int completes = 0, kills = 0, updates = 0;
  // Declared empty first because the callbacks capture it by reference; it has to hold the handle
  // before the first pass runs them.
  Tween t;
  t = ValueTo(1.0f, 1.0f)
          .SetEase(Ease::Linear)
          .OnUpdate([&] {
            if (++updates == 2) t.Kill();
          })
          .OnComplete([&] { ++completes; })
          .OnKill([&] { ++kills; });
  Step(4, 0.25f);
  EXPECT_EQ(updates, 2);
  // The second step writes 0.5 before its update callback kills the tween, so that write stands
  // and the last two steps add nothing.
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CompletingItselfFromItsOwnUpdateRunsTheCompletionOnce) {
  int completes = 0, updates = 0;
  Tween t;
  t = ValueTo(1.0f, 1.0f)
          .OnUpdate([&] {
            ++updates;
            // Completing raises OnUpdate again, which calls Complete again. That inner call has to
            // do nothing, or the two would recurse without end.
            t.Complete();
          })
          .OnComplete([&] { ++completes; });
  Step(3, 0.25f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 2);  // the step's, then the completion's
}

// A completion hook that tears down what the tween animates may complete it again (a panel's
// disable hook completing its own tweens): the hook must still run once.
TEST_F(TweenTest, CompletingItselfFromItsOwnOnCompleteRunsItOnce) {
  int completes = 0, kills = 0;
  Tween t;
  t = ValueTo(1.0f, 0.5f)
          .OnComplete([&] {
            // Counted before the nested calls, so a repeated completion shows up as 2. Both ways
            // back in are tried: the tween's own handle and the manager's KillAll.
            ++completes;
            t.Complete();
            tweens.KillAll(true);
          })
          .OnKill([&] { ++kills; });
  // The second step ends the tween; the third shows that nothing is left over from the nested
  // calls.
  Step(3, 0.25f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ATweenKillingALaterOneInThePassStopsItBeforeItMoves) {
  float other = 0.0f;
  Tween victim;
  // Made first and so updated first. The victim is killed in the same pass before its turn comes;
  // had it moved once, other would be about 0.44.
  ValueTo(1.0f, 1.0f).OnUpdate([&] { victim.Kill(); });
  victim = tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [&](float v) { other = v; });
  Step(2, 0.25f);
  EXPECT_EQ(other, 0.0f);
  EXPECT_FALSE(victim.IsActive());
}

TEST_F(TweenTest, ATweenCompletingAnotherFromItsCallback) {
  float other = 0.0f;
  int otherCompletes = 0;
  // Here the order is reversed: the victim is made first and has already moved when the later
  // tween completes it.
  Tween victim = tweens.FromTo<float>(0.0f, 9.0f, 5.0f, [&](float v) { other = v; }).OnComplete([&] { ++otherCompletes; });
  ValueTo(1.0f, 0.25f).OnComplete([&] { victim.Complete(); });
  // Only 0.75 s of the victim's 5 s pass, so the value 9 can come from nothing but the Complete
  // call.
  Step(3, 0.25f);
  EXPECT_EQ(other, 9.0f);
  EXPECT_EQ(otherCompletes, 1);
}

TEST_F(TweenTest, DeadTargetIsKilledWithoutAnyCallback) {
  bool alive = true;
  int updates = 0, completes = 0, kills = 0;
  Tween t = ValueTo(1.0f, 1.0f)
                .SetTarget(&alive, [&] { return alive; })
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
  Step(1, 0.25f);
  const int writesBefore = writes;
  alive = false;
  // The dead target is noticed before the setter is called, so nothing is written to an object
  // that has gone. Even OnKill stays silent, unlike with an ordinary kill.
  Step(1, 0.25f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(writes, writesBefore);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 0);
  // Kill and complete on the dead tween's handle, and by its target, do nothing.
  t.Complete();
  EXPECT_EQ(tweens.KillTarget(&alive, true), 0);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, TargetDestroyedInItsOwnUpdateGetsNoCompletion) {
  bool alive = true;
  int completes = 0;
  ValueTo(1.0f, 0.5f).SetTarget(&alive, [&] { return alive; }).OnUpdate([&] { alive = false; }).OnComplete([&] {
    ++completes;
  });
  // The target has to be checked again between OnUpdate and OnComplete, as the first callback may
  // be what destroyed it.
  Step(1, 0.5f);  // the last step: value written, then the update callback destroys the target
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, PauseHoldsATweenThatStaysActive) {
  Tween t = ValueTo(1.0f, 1.0f).SetEase(Ease::Linear);
  Step(1, 0.25f);
  t.Pause();
  // A paused tween keeps its place and the time is not made up later: after Play the next step
  // goes from 0.25 to 0.5, not to 1.
  Step(2, 0.25f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(value, 0.25f);
  t.Play();
  Step(1, 0.25f);
  EXPECT_EQ(value, 0.5f);
  EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, HandlesStaySafeAfterTheEndAndAfterTheManager) {
  int completes = 0;
  Tween kept;
  Tween empty;
  {
    TweenManager local;
    kept = local.FromTo<float>(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completes; });
    // Leaves the tween half played when the manager is destroyed at the end of the block.
    // Destruction does not count as completion, so completes stays 0.
    local.Update(0.5f, 0.5f);
  }
  EXPECT_FALSE(kept.IsActive());
  kept.Complete();
  kept.Kill(true);
  // Settings on a handle whose tween has gone are ignored and still return something to chain on.
  kept.SetEase(Ease::InBack).OnComplete([&] { ++completes; });
  EXPECT_EQ(completes, 0);
  // An empty handle never had a tween. It accepts the same calls as a dead one, so callers need no
  // check first.
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.IsActive());
  empty.Kill(true);
  empty.SetDelay(1.0f);
}

TEST_F(TweenTest, ACallbackThatThrowsEndsOnlyItsTween) {
  float other = 0.0f;
  // Throws on the first step. The exception goes to the log instead of out of Update, and the
  // tween that follows in the same pass still gets its turn.
  Tween bad = ValueTo(1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("boom in update"); });
  Tween good = tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [&](float v) { other = v; }).SetEase(Ease::Linear);
  Step(2, 0.25f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(good.IsActive());
  EXPECT_EQ(other, 0.5f);
  EXPECT_TRUE(Log::Contains("boom in update", LogLevel::Exception));
}

TEST_F(TweenTest, UpdateFromInsideACallbackIsRefused) {
  int updates = 0;
  ValueTo(1.0f, 1.0f).OnUpdate([&] {
    ++updates;
    // If this were let through, its full second would finish the tween within the outer step. The
    // refusal leaves value at the outer step's 0.25 s.
    tweens.Update(1.0f, 1.0f);
  });
  Step(1, 0.25f);
  EXPECT_EQ(updates, 1);
  EXPECT_LT(value, 1.0f);
  EXPECT_TRUE(Log::Contains("Update called from inside", LogLevel::Warning));
}

TEST_F(TweenTest, SettingsThatNeedAFreshTweenAreRefusedOnceStarted) {
  Tween t = ValueTo(1.0f, 1.0f).SetEase(Ease::Linear);
  Step(1, 0.25f);
  t.SetDelay(5.0f);
  EXPECT_TRUE(Log::Contains("SetDelay is ignored", LogLevel::Warning));
  Step(1, 0.25f);
  // Had the late delay been taken, the tween would have stood at 0.25 for another five seconds.
  EXPECT_EQ(value, 0.5f);
}

TEST_F(TweenTest, AnglesTurnTheShortestWayAndEndAsGiven) {
  Vector3 euler{0, 90, 350};
  // z goes from 350 to 10 by +20, not by -340, and so passes 360 at half time. y from 90 to 270 is
  // a tie of 180 degrees and goes by -180, which puts it at 0.
  tweens.ToAngles([&] { return euler; }, [&](Vector3 v) { euler = v; }, Vector3{0, 270, 10}, 1.0f).SetEase(Ease::Linear);
  Step(1, 0.5f);
  EXPECT_FLOAT_EQ(euler.z, 360.0f);  // through 0, not back through 180
  EXPECT_FLOAT_EQ(euler.y, 0.0f);    // a half turn either way goes backwards (-180)
  Step(1, 0.5f);
  // The last step writes the angles as given, 270 and 10, rather than the -90 and 370 that the
  // turn itself arrives at.
  EXPECT_EQ(euler, (Vector3{0, 270, 10}));
}

TEST_F(TweenTest, VectorAndColourTweensMoveEveryComponent) {
  Vector3 p{1, 2, 3};
  Color c{0, 0, 0, 1};
  tweens.To<Vector3>([&] { return p; }, [&](Vector3 v) { p = v; }, Vector3{3, 2, -1}, 1.0f).SetEase(Ease::Linear);
  tweens.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 0}, 1.0f).SetEase(Ease::Linear);
  Step(1, 0.5f);
  // The y component starts and ends on 2 and must stay there, while z falls from 3 through 1
  // towards -1.
  EXPECT_EQ(p, (Vector3{2, 2, 1}));
  EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
}

TEST_F(TweenTest, IsTweeningAndKillAllSeeOnlyLiveTopLevelTweens) {
  int owner = 0;
  Tween t = ValueTo(1.0f, 1.0f).SetTarget(&owner);
  EXPECT_TRUE(tweens.IsTweening(&owner));
  Sequence s = tweens.NewSequence();
  s.Append(tweens.FromTo<float>(0.0f, 1.0f, 1.0f, [](float) {}).SetTarget(&owner));
  // Counts t and the sequence. Appending hands the inner tween over, so it no longer counts by
  // itself.
  EXPECT_EQ(tweens.ActiveCount(), 2);  // the nested one is the sequence's
  t.Kill();
  // The nested tween still has owner as its target, but lookups by target do not reach into a
  // sequence.
  EXPECT_FALSE(tweens.IsTweening(&owner));
  EXPECT_EQ(tweens.KillAll(), 1);
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace engine
