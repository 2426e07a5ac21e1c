/*
 * Keeps the screen's values in one global state behind a single mutex. Each call locks for itself,
 * so Width() followed by Height() is two separate reads, and a resize may fall between them. No
 * method calls another while holding the lock, which std::mutex would not allow.
 */
#include "engine/input/screen.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace engine {

namespace {
struct ScreenState {
  int width = 540;
  int height = 960;
  // Empty means the area is worked out from the current size on each read.
  std::optional<Rect> safeArea;
  float dpi = 96.0f;
  float scale = 1.0f;
};
std::mutex g_mutex;
ScreenState g_state;
}  // namespace

int Screen::Width() {
  std::lock_guard lock(g_mutex);
  return g_state.width;
}

int Screen::Height() {
  std::lock_guard lock(g_mutex);
  return g_state.height;
}

void Screen::SetSize(int width, int height) {
  std::lock_guard lock(g_mutex);
  // Neither side drops below 1, so dividing by the width or height cannot hit zero: SetSize(0,
  // 800) stores 1 x 800.
  g_state.width = std::max(1, width);
  g_state.height = std::max(1, height);
}

Rect Screen::SafeArea() {
  std::lock_guard lock(g_mutex);
  return g_state.safeArea.value_or(Rect(0, 0, static_cast<float>(g_state.width), static_cast<float>(g_state.height)));
}

void Screen::SetSafeArea(Rect area) {
  std::lock_guard lock(g_mutex);
  g_state.safeArea = area;
}

void Screen::ClearSafeArea() {
  std::lock_guard lock(g_mutex);
  g_state.safeArea.reset();
}

float Screen::Dpi() {
  std::lock_guard lock(g_mutex);
  return g_state.dpi;
}

void Screen::SetDpi(float dpi) {
  std::lock_guard lock(g_mutex);
  // Zero, negative, infinite and NaN values are ignored and the previous one stays.
  if (std::isfinite(dpi) && dpi > 0) g_state.dpi = dpi;
}

float Screen::DeviceScale() {
  std::lock_guard lock(g_mutex);
  return g_state.scale;
}

void Screen::SetDeviceScale(float scale) {
  std::lock_guard lock(g_mutex);
  if (std::isfinite(scale) && scale > 0) g_state.scale = scale;
}

void Screen::Reset() {
  std::lock_guard lock(g_mutex);
  g_state = ScreenState{};
}

}  // namespace engine
