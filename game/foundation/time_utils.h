// Time stamps in seconds from 1970-01-01 00:00 read on the device's local wall clock (the engine's
// clock, so tests can set it). They are local readings, not true Unix time: a device 7 hours ahead
// of UTC reads 25,200 s more than the Unix time.
#pragma once

#include "game/foundation/date_time.h"

class TimeUtils {
 public:
  TimeUtils() = delete;

  static inline const DateTime DEFAULT_DATE_UNIX{1970, 1, 1, 0, 0, 0, DateTimeKind::Unspecified};

  static double GetCurrentUnixTimestamp();
  static double GetCurrentUnixTimestampWithExtraTime(int weeks, int days, int hours, int minutes, int seconds);
  // Local midnight of today (the sub-second part of now stays).
  static double GetCurrentDayUnixTimestamp();
  static double GetUnixTimestampFromDateTime(DateTime target);
  static DateTime GetDateTimeFromUnixTime(double unixTime);
};
