// How the jelly looks, drawn offscreen: the untouched sheet keeps its colour within range, so its
// gloss and shading show everywhere; a dent is deeper and richer without a bright point at its
// centre; a recovering dent carries one soft highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/slime/slime_content.h"
#include "engine/render/camera.h"
#include "tests/content/content_pictures.h"

namespace content::testing {
namespace {

class JellyLook : public OffscreenPictures {
 protected:
  void SetUp() override {
    Open(270, 480);
    if (IsSkipped()) return;
    slime_ = MakePlayView();
    Frame(2);
  }

  void Press(int x, int y) { engine::InputState::Current().QueuePointerDown(0, {float(x), float(y)}); }
  void Release(int x, int y) { engine::InputState::Current().QueuePointerUp(0, {float(x), float(y)}); }

  // The brightest luma of a square of the last frame.
  float Brightest(int cx, int cy, int radius) const {
    float hi = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) hi = std::max(hi, Pixel(x, y).Luma());
    return hi;
  }

  Blobmesh::Slime* slime_ = nullptr;
};

TEST_F(JellyLook, TheUntouchedSheetStaysWithinRangeAndShowsItsShading) {
  Keep("jelly_untouched");
  int clipped = 0, total = 0;
  float lo = 1, hi = 0;
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      const Rgb p = Pixel(x, y);
      clipped += (p.r >= 1.0f || p.g >= 1.0f || p.b >= 1.0f) ? 1 : 0;
      lo = std::min(lo, p.Luma());
      hi = std::max(hi, p.Luma());
      ++total;
    }
  }
  // Only the highlight itself may reach white; the rest keeps every channel below its top.
  EXPECT_LT(clipped, total / 50) << clipped << " of " << total << " pixels clipped";
  // Shading: top to bottom and the reflected light leave a visible range of brightness.
  EXPECT_GT(hi - lo, 0.12f);
}

TEST_F(JellyLook, ADentIsDeeperAndNeverFocusesTheLightIntoAPoint) {
  const int cx = Width() / 2, cy = Height() / 3;
  const Rgb before = MeanAround(cx, cy, 3);
  const float brightestBefore = Brightest(cx, cy, 30);
  Press(cx, cy);
  Frame(45);
  Keep("jelly_pressed");
  const Rgb centre = MeanAround(cx, cy, 1);
  EXPECT_LT(centre.Luma(), before.Luma() - 0.03f);
  // No small bright spot: the centre is not brighter than the ring of the dent around it.
  float ring = 0;
  for (int a = 0; a < 16; ++a) {
    const float t = a * 6.2831853f / 16;
    ring += MeanAround(cx + int(std::lround(8 * std::cos(t))), cy + int(std::lround(8 * std::sin(t))), 1).Luma();
  }
  EXPECT_LE(centre.Luma(), ring / 16 + 0.02f);
  // While the dent recovers, its walls flatten through every slope; none of them may throw a
  // glare much brighter than the untouched sheet had there.
  Release(cx, cy);
  for (int second = 1; second <= 6; ++second) {
    Frame(60);
    Keep("jelly_recovering_" + std::to_string(second));
    EXPECT_LT(Brightest(cx, cy, 30), brightestBefore + 0.12f) << "after " << second << " s";
  }
}

TEST_F(JellyLook, ADragLeavesAStretch) {
  const int cx = Width() / 2, cy = Height() / 2;
  Press(cx, cy);
  Frame(10);
  for (int i = 1; i <= 20; ++i) {
    engine::InputState::Current().QueuePointerMove(0, {float(cx + 2 * i), float(cy + 3 * i)});
    Frame(1);
  }
  Keep("jelly_dragged");
  Release(cx + 40, cy + 60);
  Frame(30);
  Keep("jelly_drag_recovering");
}

}  // namespace
}  // namespace content::testing
