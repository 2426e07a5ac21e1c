// Wall-clock date-times and time spans, counted in 100-nanosecond ticks.
//
// A DateTime is a reading of a calendar clock from 0001-01-01 00:00:00 (tick 0, the zero date)
// with a kind that says which clock it was read from; it carries no zone offset. Subtracting two
// readings compares them tick against tick whatever their kinds.
#pragma once

#include <cstdint>

enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };

class TimeSpan {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = kTicksPerSecond * 60;
  static constexpr int64_t kTicksPerHour = kTicksPerMinute * 60;
  static constexpr int64_t kTicksPerDay = kTicksPerHour * 24;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}
  static TimeSpan FromSeconds(double seconds);

  constexpr int64_t Ticks() const { return ticks_; }
  // Components truncate toward zero, so a negative span has negative components.
  constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr bool operator==(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

class DateTime {
 public:
  constexpr DateTime() = default;  // the zero date, 0001-01-01 00:00:00
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks), kind_(kind) {}
  // A calendar reading (proleptic Gregorian). Fields out of range are not checked.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(TimeOfDayTicks() / TimeSpan::kTicksPerHour); }
  int Minute() const { return static_cast<int>(TimeOfDayTicks() / TimeSpan::kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(TimeOfDayTicks() / TimeSpan::kTicksPerSecond % 60); }
  // Ticks since midnight.
  int64_t TimeOfDayTicks() const;

  // The engine's local wall clock (UTC plus the zone offset of its clock) and its UTC clock.
  static DateTime Now();
  static DateTime UtcNow();
  // Seconds since 1970-01-01 00:00:00 as a reading of the given kind.
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Unspecified);

  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
  DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
  DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

  constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr DateTime operator+(TimeSpan s) const { return DateTime(ticks_ + s.Ticks(), kind_); }
  constexpr DateTime operator-(TimeSpan s) const { return DateTime(ticks_ - s.Ticks(), kind_); }
  // Same reading (kinds are not compared).
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }

  // Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};
