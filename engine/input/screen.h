// The screen (window drawable) in pixels, its safe area and the device scale. The window owner
// sets them when the window opens or changes size; tests set them directly. Any thread may read.
#pragma once

#include "engine/math/math.h"

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Sets the size; a safe area that was never set follows the full screen.
  static void SetSize(int width, int height);
  // The part of the screen free of notches and rounded corners (pixels, origin bottom-left).
  static Rect SafeArea();
  static void SetSafeArea(Rect area);
  // Back to following the full screen.
  static void ClearSafeArea();
  // Dots per inch of the display.
  static float Dpi();
  static void SetDpi(float dpi);
  // Pixels per window point (2 on a high-density display).
  static float DeviceScale();
  static void SetDeviceScale(float scale);
  // 540 x 960, full safe area, 96 dpi, scale 1.
  static void Reset();
};

}  // namespace engine
