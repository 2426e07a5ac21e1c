/*
 * Converts between calendar fields, clock seconds and ticks. Both calendar directions go through a
 * day number counted from 0001-01-01: the constructor multiplies it into ticks, and Year, Month
 * and Day floor the ticks back to it and decode it on each call. The day arithmetic starts its
 * years in March, which puts the leap day last.
 */
#include "game/foundation/date_time.h"

#include <cmath>

#include "engine/core/time.h"

namespace {

// Days from 0001-01-01 to year/month/day (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count toward the previous year. 1970-01-01 becomes year 1969, era 4, yoe
  // 369, doy 306, doe 135080, and the result is 719162.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Days since 1970-01-01, then moved to 0001-01-01.
  return era * 146097 + doe - 719468 + 719162;
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(int64_t daysSinceYear1) {
  const int64_t z = daysSinceYear1 - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365 =
  // 369.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Rounds down where C++ division truncates toward zero, so tick -1 belongs to day -1 and its time
// of day is not negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

int64_t SecondsToTicks(double seconds) { return static_cast<int64_t>(std::llround(seconds * TimeSpan::kTicksPerSecond)); }

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(SecondsToTicks(seconds)); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
             minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond),
      kind_(kind) {}

int64_t DateTime::TimeOfDayTicks() const { return ticks_ - FloorDiv(ticks_, TimeSpan::kTicksPerDay) * TimeSpan::kTicksPerDay; }
int DateTime::Year() const { return CivilFromDays(FloorDiv(ticks_, TimeSpan::kTicksPerDay)).year; }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ticks_, TimeSpan::kTicksPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ticks_, TimeSpan::kTicksPerDay)).day; }

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  // The epoch is added as an integer; only the seconds pass through floating point and are rounded
  // to a tick.
  return DateTime(kUnixEpochTicks + SecondsToTicks(seconds), kind);
}

DateTime DateTime::Now() { return FromUnixSeconds(engine::Time::LocalNowSeconds(), DateTimeKind::Local); }
DateTime DateTime::UtcNow() { return FromUnixSeconds(engine::Time::UtcNowSeconds(), DateTimeKind::Utc); }

DateTime DateTime::AddSeconds(double seconds) const { return DateTime(ticks_ + SecondsToTicks(seconds), kind_); }
