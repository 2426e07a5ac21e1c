/*
 * Converts between DateTime values and seconds counted from the 1970 epoch, with fractions kept as
 * doubles.
 */
#include "game/foundation/time_utils.h"

double TimeUtils::GetCurrentUnixTimestamp() { return (DateTime::Now() - DEFAULT_DATE_UNIX).TotalSeconds(); }

double TimeUtils::GetCurrentUnixTimestampWithExtraTime(int weeks, int days, int hours, int minutes, int seconds) {
  // Weeks are added as days: 2 weeks and 3 days move the time by 14 + 3 = 17 days.
  DateTime t = DateTime::Now()
                   .AddDays(static_cast<double>(weeks) * 7.0)
                   .AddDays(days)
                   .AddHours(hours)
                   .AddMinutes(minutes)
                   .AddSeconds(seconds);
  return (t - DEFAULT_DATE_UNIX).TotalSeconds();
}

double TimeUtils::GetCurrentDayUnixTimestamp() {
  const DateTime now = DateTime::Now();
  const DateTime day = now.AddHours(-now.Hour()).AddMinutes(-now.Minute()).AddSeconds(-now.Second());
  return (day - DEFAULT_DATE_UNIX).TotalSeconds();
}

double TimeUtils::GetUnixTimestampFromDateTime(DateTime target) {
  // The epoch takes the target's kind, so both sides of the subtraction share it.
  const DateTime epoch(1970, 1, 1, 0, 0, 0, target.Kind());
  return (target - epoch).TotalSeconds();
}

DateTime TimeUtils::GetDateTimeFromUnixTime(double unixTime) {
  // Rebuilding from ticks makes the result's kind Unspecified, whatever kind the epoch constant
  // has.
  return DateTime(DEFAULT_DATE_UNIX.AddSeconds(unixTime).Ticks(), DateTimeKind::Unspecified);
}
