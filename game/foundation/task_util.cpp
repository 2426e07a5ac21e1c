/*
 * Wraps small timing and storage chores: delayed actions become coroutines on a component the
 * caller supplies, while values go straight to a preference store. First-time keys use PlayerPrefs
 * and the typed accessors use ObscuredPrefs, so the two groups go through different interfaces.
 */
#include "game/foundation/task_util.h"

#include "engine/base/random.h"
#include "engine/storage/obscured_prefs.h"
#include "engine/storage/player_prefs.h"

// mon must not be null, and action must be set, because the routine invokes it unchecked after the
// wait.
engine::RoutineHandle TaskUtil::Schedule(engine::Component* mon, std::function<void()> action, float delay) {
  return mon->StartCoroutine(DelayRoutine(std::move(action), delay));
}

// ob is moved into the routine, which keeps it alive until the action receives it.
engine::RoutineHandle TaskUtil::Schedule(engine::Component* mon, std::function<void(std::any)> action, float delay,
                                         std::any ob) {
  return mon->StartCoroutine(DelayRoutine(std::move(action), delay, std::move(ob)));
}

engine::RoutineHandle TaskUtil::ScheduleWithTimeScale(engine::Component* mon, std::function<void()> action,
                                                      float delay) {
  return mon->StartCoroutine(DelayRoutineWithTimeScale(std::move(action), delay));
}

engine::Routine TaskUtil::DelayRoutine(std::function<void()> action, float delay) {
  co_await engine::WaitForSecondsRealtime(delay);
  action();
}

engine::Routine TaskUtil::DelayRoutine(std::function<void(std::any)> action, float delay, std::any ob) {
  co_await engine::WaitForSecondsRealtime(delay);
  action(ob);
}

engine::Routine TaskUtil::DelayRoutineWithTimeScale(std::function<void()> action, float delay) {
  co_await engine::WaitForSeconds(delay);
  action();
}

// The upper bound 11 is exclusive: 1 to 5 give true and 6 to 10 give false.
bool TaskUtil::Zib() { return engine::Random::Range(1, 11) < 6; }

// Asking uses the key up: the mark is saved before true is returned, so a caller that fails
// afterwards does not get true again. Any nonzero value already under the key also gives false.
bool TaskUtil::CheckKeyOne(const std::string& key) {
  engine::PlayerPrefs& prefs = engine::PlayerPrefs::Instance();
  if (prefs.GetInt(key, 0) != 0) return false;
  prefs.SetInt(key, 1);
  prefs.Save();
  return true;
}

int TaskUtil::GetInt(const std::string& key) { return engine::ObscuredPrefs::Instance().GetInt(key, 0); }
int TaskUtil::GetInt(const std::string& key, int df) { return engine::ObscuredPrefs::Instance().GetInt(key, df); }
// Each setter saves at once, so a run of writes costs one save per value.
void TaskUtil::SetInt(const std::string& key, int value) {
  engine::ObscuredPrefs::Instance().SetInt(key, value);
  engine::ObscuredPrefs::Instance().Save();
}
float TaskUtil::GetFloat(const std::string& key) { return engine::ObscuredPrefs::Instance().GetFloat(key, 0.0f); }
void TaskUtil::SetFloat(const std::string& key, float value) {
  engine::ObscuredPrefs::Instance().SetFloat(key, value);
  engine::ObscuredPrefs::Instance().Save();
}
std::string TaskUtil::GetString(const std::string& key) { return engine::ObscuredPrefs::Instance().GetString(key, ""); }
void TaskUtil::SetString(const std::string& key, const std::string& value) {
  engine::ObscuredPrefs::Instance().SetString(key, value);
  engine::ObscuredPrefs::Instance().Save();
}
