/*
 * Checks the formatting, picking, waiting, time, saving, camera and scrolling helpers with
 * hand-worked values. Tests of plain functions use TEST; the others get a fresh engine from
 * FoundationTest and move its clock with Step, so that delays and tweens can be looked at partway.
 * Some headers and fixtures come later, beside the tests that need them, and the enum's name table
 * stands before the test that parses the enum.
 */
#include "game/foundation/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/random.h"
#include "engine/storage/player_prefs.h"
#include "foundation_fixture.h"
#include "game/foundation/task_util.h"
#include "game/foundation/time_utils.h"

namespace foundation_test {
namespace {

TEST(HelpersFormatTest, TimesDistancesAndRanks) {
  // Minutes are not wrapped at 60, so 6000 s reads 100:00. The hour form counts days as hours, 24
  // + 2 = 26, while the minute form drops the day. Times are cut off but distances are rounded:
  // 9.999 gives 10.00. A minus sign comes on top of the two-digit padding.
  const struct {
    std::string got, want;
  } cases[] = {
      {Helpers::FormatSeconds(75.5f), "01:15.50"},
      {Helpers::FormatSecondsUI(75.5f), "01:15"},
      {Helpers::FormatSeconds(6000.0f), "100:00.00"},
      {Helpers::FormatSeconds(0.0f), "00:00.00"},
      {Helpers::FormatSeconds(59.999f), "00:59.99"},  // truncated, never rounded up to a minute
      {Helpers::FormatSeconds(0.29f), "00:00.29"},    // hundredths whose float lies just below them
      {Helpers::FormatSeconds(0.57f), "00:00.57"},
      {Helpers::FormatSeconds(2.01f), "00:02.01"},
      {Helpers::FormatSecondsUI(2.01f), "00:02"},
      {Helpers::FormatSecondsUI(3599.99f), "59:59"},
      {Helpers::FormatTimeSpanToHour(TimeSpan(1, 2, 3, 4)), "26:03:04"},
      {Helpers::FormatTimeSpanToMinute(TimeSpan(1, 2, 3, 4)), "02:03:04"},
      {Helpers::FormatTimeSpanToHour(TimeSpan(0, 0, 0, 9)), "00:00:09"},
      {Helpers::FormatTimeSpanToHour(TimeSpan(5, 0, 0, 0)), "120:00:00"},
      {Helpers::FormatDistance(3.14159f), "03.14km"},
      {Helpers::FormatDistance(123.456f), "123.46km"},
      {Helpers::FormatDistance(0.0f), "00.00km"},
      {Helpers::FormatDistance(9.999f), "10.00km"},
      {Helpers::FormatDistance(-2.5f), "-02.50km"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

  // The suffix goes by the whole rank and not its last digit, so 21 gets TH.
  for (int rank : {0, 4, 11, 12, 13, 21, 100, -1, -3}) EXPECT_EQ(Helpers::FormatRank(rank), "TH") << rank;
  EXPECT_EQ(Helpers::FormatRank(1), "ST");
  EXPECT_EQ(Helpers::FormatRank(2), "ND");
  EXPECT_EQ(Helpers::FormatRank(3), "RD");

  EXPECT_EQ(Helpers::ToInt('7'), 7);
  // The argument is not checked for being a digit: the code of '0' is subtracted, 97 - 48 = 49.
  EXPECT_EQ(Helpers::ToInt('a'), 49);
}

// Compares addresses, not durations. The reference a is read again after a second duration was
// added, so the store of waits must not move the ones it holds.
TEST(HelpersWaitTest, OneWaitObjectPerDuration) {
  const engine::WaitForSeconds& a = Helpers::GetWait(0.5f);
  EXPECT_EQ(&Helpers::GetWait(0.5f), &a);
  EXPECT_NE(&Helpers::GetWait(0.25f), &a);
  EXPECT_FLOAT_EQ(a.seconds, 0.5f);
}

enum class Fruit { Apple, Pear };

}  // namespace
}  // namespace foundation_test

// A specialisation has to stand in a namespace that encloses the template, so both namespaces are
// closed around it. Fruit can still be named through foundation_test, as the members of an unnamed
// namespace are visible in the one around it.
template <>
struct EnumNames<foundation_test::Fruit> {
  static std::vector<std::pair<std::string_view, foundation_test::Fruit>> Names() {
    return {{"Apple", foundation_test::Fruit::Apple}, {"Pear", foundation_test::Fruit::Pear}};
  }
};

namespace foundation_test {
namespace {

TEST(HelpersPickTest, ShufflePickAndParse) {
  const std::vector<int> source = {1, 2, 3, 4, 5, 6, 7, 8};
  // The same seed is set before both calls. Sorting the result back to the source then shows that
  // nothing was lost or doubled.
  engine::Random::InitState(7);
  std::vector<int> shuffled = Helpers::Shuffle(source);
  engine::Random::InitState(7);
  EXPECT_EQ(Helpers::Shuffle(source), shuffled) << "a seeded run shuffles alike";
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, source);
  const std::vector<int> three = Helpers::PickRandom(source, 3);
  EXPECT_EQ(three.size(), 3u);
  EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
  EXPECT_EQ(Helpers::PickRandom(source, 20).size(), source.size());
  EXPECT_THROW(Helpers::PickRandom(std::vector<int>{}), std::invalid_argument);

  EXPECT_EQ(Helpers::ParseEnum<Fruit>("pEAR"), Fruit::Pear);
  EXPECT_THROW(Helpers::ParseEnum<Fruit>("Plum"), std::invalid_argument);
}

class TimeUtilsTest : public FoundationTest {};

// 2026-01-01 13:45:30.25 UTC.
constexpr double kUtc = 1767225600.0 + 13 * 3600 + 45 * 60 + 30.25;

TEST_F(TimeUtilsTest, StampsAreReadOnTheLocalClock) {
  clock_->SetUtcSeconds(kUtc);
  clock_->SetUtcOffsetSeconds(7 * 3600);
  EXPECT_NEAR(TimeUtils::GetCurrentUnixTimestamp(), kUtc + 25200, 1e-3);
  // The extra time is given as weeks, days, hours, minutes and seconds: 1 week is 604800 s, and 2
  // h 3 min 4 s are 7200 + 180 + 4 = 7384 s.
  EXPECT_NEAR(TimeUtils::GetCurrentUnixTimestampWithExtraTime(1, 0, 0, 0, 0), kUtc + 25200 + 604800, 1e-3);
  EXPECT_NEAR(TimeUtils::GetCurrentUnixTimestampWithExtraTime(0, 1, 2, 3, 4), kUtc + 25200 + 86400 + 7384, 1e-3);
  // Local time is 20:45:30.25: midnight of that local day, the quarter second kept.
  EXPECT_NEAR(TimeUtils::GetCurrentDayUnixTimestamp(), 1767225600.0 + 0.25, 1e-3);
  clock_->SetUtcOffsetSeconds(-5 * 3600);  // a change of zone moves the stamps at once
  EXPECT_NEAR(TimeUtils::GetCurrentUnixTimestamp(), kUtc - 18000, 1e-3);
}

TEST(TimeUtilsDateTest, DatesAndStampsConvertBothWays) {
  // 1970 has 365 days, so this is the first of January 1971, and 3661 s make 01:01:01.
  const DateTime d = TimeUtils::GetDateTimeFromUnixTime(86400.0 * 365 + 3661);
  EXPECT_EQ(d.Year(), 1971);
  EXPECT_EQ(d.Month(), 1);
  EXPECT_EQ(d.Day(), 1);
  EXPECT_EQ(d.Hour(), 1);
  EXPECT_EQ(d.Minute(), 1);
  EXPECT_EQ(d.Second(), 1);
  EXPECT_EQ(d.Kind(), DateTimeKind::Unspecified);
  EXPECT_DOUBLE_EQ(TimeUtils::GetUnixTimestampFromDateTime(DateTime(2000, 3, 1, 0, 0, 0, DateTimeKind::Utc)),
                   951868800.0);
  EXPECT_DOUBLE_EQ(TimeUtils::GetUnixTimestampFromDateTime(DateTime(1969, 12, 31, 23, 0, 0)), -3600.0);
  const DateTime leap(2024, 2, 29, 12);
  EXPECT_EQ(leap.AddDays(1).Month(), 3);
  EXPECT_EQ(leap.AddDays(1).Day(), 1);
}

class RoutineHelpersTest : public FoundationTest {};

class Plain : public engine::Component {};

TEST_F(RoutineHelpersTest, ActionWrapperRunsItsActionThenYieldsOnce) {
  Plain* owner = engine::GameObject::Create("owner")->AddComponent<Plain>();
  for (bool withAction : {true, false}) {
    int calls = 0;
    // The lambda is wrapped since it and nullptr have no common type for the conditional; the
    // other branch becomes an empty function.
    engine::Routine r = Helpers::ActionWrapper(withAction ? std::function<void()>([&calls] { ++calls; }) : nullptr);
    owner->StartCoroutine(r);
    // Starting runs the routine up to its first yield, so the action has run before any Step.
    EXPECT_EQ(calls, withAction ? 1 : 0);
    EXPECT_FALSE(r.Done());
    Step();
    EXPECT_TRUE(r.Done());
  }
}

TEST_F(RoutineHelpersTest, ScheduleWaitsRealOrScaledTimeAndDiesWithItsOwner) {
  Plain* owner = engine::GameObject::Create("owner")->AddComponent<Plain>();
  engine::Time::SetTimeScale(0.0f);
  int real = 0, scaled = 0, withObject = 0;
  TaskUtil::Schedule(owner, [&real] { ++real; }, 0.1f);
  // The value travels as std::any, and any_cast needs the exact type stored: the 42 must stay an
  // int.
  TaskUtil::Schedule(owner, std::function<void(std::any)>([&withObject](std::any v) { withObject = std::any_cast<int>(v); }),
                     0.1f, std::any(42));
  TaskUtil::ScheduleWithTimeScale(owner, [&scaled] { ++scaled; }, 0.1f);
  // 0.2 s pass, twice the delay. With the time scale at 0 only the two schedules on real time
  // fire; the third one starts to run down when the scale returns to 1.
  Step(10, 0.02);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(withObject, 42);
  EXPECT_EQ(scaled, 0) << "scaled time stands still at time scale 0";
  engine::Time::SetTimeScale(1.0f);
  Step(10, 0.02);
  EXPECT_EQ(scaled, 1);

  int late = 0;
  TaskUtil::Schedule(owner, [&late] { ++late; }, 0.1f);
  // Destroyed before the 0.1 s are over, the owner takes the pending action with it.
  engine::Destroy(owner->GetGameObject());
  Step(10, 0.02);
  EXPECT_EQ(late, 0);
}

TEST_F(RoutineHelpersTest, FirstTimeKeysAndObscuredValues) {
  EXPECT_TRUE(TaskUtil::CheckKeyOne("tutorial"));
  EXPECT_FALSE(TaskUtil::CheckKeyOne("tutorial"));
  EXPECT_TRUE(TaskUtil::CheckKeyOne("other"));
  // Saved at once: a fresh store over the same file (a restart) still has it.
  engine::PlayerPrefs again(DataDir() / engine::PlayerPrefs::kFileName);
  EXPECT_EQ(again.GetInt("tutorial"), 1);

  EXPECT_EQ(TaskUtil::GetInt("coins"), 0);
  // The default is only returned, not stored: the 0 read above did not turn into a saved value.
  EXPECT_EQ(TaskUtil::GetInt("coins", 5), 5);
  TaskUtil::SetInt("coins", 12);
  TaskUtil::SetFloat("speed", 1.5f);
  TaskUtil::SetString("name", "Pip");
  EXPECT_EQ(TaskUtil::GetInt("coins", 5), 12);
  EXPECT_FLOAT_EQ(TaskUtil::GetFloat("speed"), 1.5f);
  EXPECT_EQ(TaskUtil::GetString("name"), "Pip");
  EXPECT_EQ(TaskUtil::GetString("none"), "");
  EXPECT_EQ(TaskUtil::Convert(-12), "-12");
}

TEST(TaskUtilZibTest, ACoinFlip) {
  int heads = 0;
  // 2000 even flips average 1000 with a standard deviation of about 22, so the bounds lie more
  // than six deviations out and chance alone hardly fails the test.
  for (int i = 0; i < 2000; ++i) heads += TaskUtil::Zib() ? 1 : 0;
  EXPECT_GT(heads, 850);
  EXPECT_LT(heads, 1150);
}

}  // namespace
}  // namespace foundation_test

#include "engine/render/camera.h"

namespace foundation_test {
namespace {

class HelpersCameraTest : public FoundationTest {
 protected:
  engine::Camera* MakeCamera(const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetAspect(0.5f);
    return camera;
  }
};

TEST_F(HelpersCameraTest, TheMainCameraIsKeptUntilItGoes) {
  engine::Camera* first = MakeCamera("first");
  EXPECT_EQ(Helpers::Camera(), first);
  // The Step lets the destruction take effect before the second camera exists; a kept pointer to
  // the first must not be returned afterwards.
  engine::Destroy(first->GetGameObject());
  Step();
  engine::Camera* second = MakeCamera("second");
  EXPECT_EQ(Helpers::Camera(), second);
}

TEST_F(HelpersCameraTest, WorldPointsLandOnTheCentredCanvas) {
  engine::Camera* camera = MakeCamera("main");
  const engine::Vector2 size{1080.0f, 1920.0f};
  const engine::Vector2 centre = Helpers::WorldToCanvas(size, {0.0f, 0.0f, 10.0f});
  EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
  // The view's top-right corner: half the size 5 up, half the width 2.5 across.
  const engine::Vector2 corner = Helpers::WorldToCanvas(size, {2.5f, 5.0f, 10.0f}, camera);
  EXPECT_NEAR(corner.x, 540.0f, 1e-2f);
  EXPECT_NEAR(corner.y, 960.0f, 1e-2f);
}

}  // namespace
}  // namespace foundation_test

#include "engine/tween/engine_tweens.h"
#include "engine/ui/rect_transform.h"

namespace foundation_test {
namespace {

class ScrollIntoViewTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::TweenSystem::Install(*engine_);
    auto rect = [](const char* name, engine::Transform* parent) {
      return engine::GameObject::Create<engine::RectTransform>(name, parent)->GetTransformAs<engine::RectTransform>();
    };
    viewport_ = rect("viewport", nullptr);
    content_ = rect("content", viewport_);
    child_ = rect("child", content_);
    viewport_->SetLocalPosition({10.0f, 20.0f, 0.0f});
    child_->SetLocalPosition({100.0f, -300.0f, 0.0f});
  }
  engine::RectTransform *viewport_ = nullptr, *content_ = nullptr, *child_ = nullptr;
};

TEST_F(ScrollIntoViewTest, AnimatedImmediateAndInactiveMovesReachTheSameTarget) {
  // The target is the negated sum of the viewport's and the child's local positions: -(10 + 100) =
  // -110 and -(20 - 300) = 280. Where the content stands beforehand does not enter into it.
  const engine::Vector3 target{-110.0f, 280.0f, 0.0f};
  Helpers::BringChildIntoView(child_, content_, viewport_, nullptr, true, 0.5f);
  EXPECT_EQ(content_->LocalPosition(), target);

  content_->SetLocalPosition({});
  Helpers::BringChildIntoView(child_, content_, viewport_, nullptr, false, 0.5f);
  // This is 0.1 s of the 0.5 s move; the 30 frames further down are 0.6 s, enough to finish.
  Step(5, 0.02);
  const engine::Vector3 midway = content_->LocalPosition();
  EXPECT_NE(midway, target) << "still moving";
  EXPECT_NE(midway, engine::Vector3{}) << "moving";
  // A second call, for another child place, kills the first move where it stands (completing it
  // would jump to the first target) and moves from there to its own target.
  child_->SetLocalPosition({40.0f, -100.0f, 0.0f});
  const engine::Vector3 second{-50.0f, 80.0f, 0.0f};
  Helpers::BringChildIntoView(child_, content_, viewport_, nullptr, false, 0.5f);
  EXPECT_EQ(content_->LocalPosition(), midway) << "the first move was completed, not killed";
  Step(30, 0.02);
  EXPECT_NEAR(content_->LocalPosition().x, second.x, 1e-3f);
  EXPECT_NEAR(content_->LocalPosition().y, second.y, 1e-3f);
  child_->SetLocalPosition({100.0f, -300.0f, 0.0f});

  content_->SetLocalPosition({});
  // An inactive content is placed at once even though an animated move is asked for.
  content_->GetGameObject()->SetActive(false);
  Helpers::BringChildIntoView(child_, content_, viewport_, nullptr, false, 0.5f);
  EXPECT_EQ(content_->LocalPosition(), target);
}

// Runs on the bare fixture, which adds no event system. Its SetUp clears the log, so the error
// found here comes from this test.
TEST_F(FoundationTest, OverUIWithoutAnEventSystemSaysSo) {
  EXPECT_FALSE(Helpers::isOverUI());
  EXPECT_TRUE(engine::Log::Contains("there is no event system", engine::LogLevel::Error));
}

}  // namespace
}  // namespace foundation_test
