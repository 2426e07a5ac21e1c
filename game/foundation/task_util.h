// Delayed calls on a component's routines, first-time keys, typed values in the obscured store and
// a coin flip.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/core.h"

class TaskUtil {
 public:
  TaskUtil() = delete;

  // Waits `delay` real seconds (independent of the time scale) on `mon`'s routines, then invokes
  // `action`. The routine belongs to `mon`: when it stops first the action never runs.
  static engine::RoutineHandle Schedule(engine::Component* mon, std::function<void()> action, float delay);
  static engine::RoutineHandle Schedule(engine::Component* mon, std::function<void(std::any)> action, float delay,
                                        std::any ob);
  // The same with the wait in scaled seconds.
  static engine::RoutineHandle ScheduleWithTimeScale(engine::Component* mon, std::function<void()> action, float delay);

  // True with probability one half (an integer from 1 to 10 below 6).
  static bool Zib();

  // True for the first call with a key ever (the preference store keeps it across runs).
  static bool CheckKeyOne(const std::string& key);
  static std::string Convert(int value) { return std::to_string(value); }

  static int GetInt(const std::string& key);
  static int GetInt(const std::string& key, int df);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);

 private:
  static engine::Routine DelayRoutine(std::function<void()> action, float delay);
  static engine::Routine DelayRoutine(std::function<void(std::any)> action, float delay, std::any ob);
  static engine::Routine DelayRoutineWithTimeScale(std::function<void()> action, float delay);
};
