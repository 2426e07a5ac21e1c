/*
 * Checks a camera's conversions between pixels, viewport fractions, world points and clip space
 * against values worked out by hand. Small builders make orthographic and perspective views,
 * tables of cases run them through the conversions, and a shared helper compares the results one
 * component at a time. An unturned camera looks along +z, and the z of a screen or viewport point
 * is the distance in front of the camera in world units, not a 0 to 1 depth. Each test builds its
 * own views, so the tests share no state and can run in any order.
 */
#include "engine/render/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// A failure is reported at a line in this helper, whichever case caused it, so the label must name
// the case and the conversion.
void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The size is half the height of the view. The width follows from the pixel rect: size 5 on 540 x
// 960 is 10 high and 10 * 0.5625 = 5.625 wide.
CameraView Ortho(float size, Rect pixels) {
  CameraView v;
  v.SetOrthographic(true);
  v.SetOrthographicSize(size);
  v.SetPixelRect(pixels);
  return v;
}

// The angle is vertical and in degrees. The orthographic flag is not touched, so this relies on a
// new view being a perspective one.
CameraView Perspective(float fov, Rect pixels, Vector3 pos = {}, Quaternion rot = {}) {
  CameraView v;
  v.SetFieldOfView(fov);
  v.SetPixelRect(pixels);
  v.SetPosition(pos);
  v.SetRotation(rot);
  return v;
}

// Frustum corners over the whole viewport: order bottom-left, top-left, top-right, bottom-right.
struct CornerCase {
  const char* name;
  CameraView view;
  Rect viewport;
  float z;
  Vector3 bl, tr;  // the other two follow from these
};

TEST(CameraViewTest, FrustumCornersTable) {
  // The tangent of half the 60 degree angle, about 0.577: at depth 10 the view reaches 5.77 above
  // and below its centre.
  const float t30 = std::tan(30.0f * kDeg2Rad);
  // In the part viewport row the view spans -2 to 2, and the viewport from 0.5 to 1 is its upper
  // right quarter, 0 to 2. In the posed row, 90 degrees at depth 1 gives a half height of 1, and
  // the 200 x 100 rect doubles that to a half width of 2.
  const CornerCase cases[] = {
      // The slime's default view: orthographic size 5, aspect 0.5625 gives 5.625 x 10.
      {"ortho 540x960", Ortho(5, {0, 0, 540, 960}), {0, 0, 1, 1}, 10, {-2.8125f, -5, 10}, {2.8125f, 5, 10}},
      {"ortho ignores depth", Ortho(5, {0, 0, 540, 960}), {0, 0, 1, 1}, 0.5f, {-2.8125f, -5, 0.5f}, {2.8125f, 5, 0.5f}},
      {"ortho part viewport", Ortho(2, {0, 0, 100, 100}), {0.5f, 0.5f, 0.5f, 0.5f}, 1, {0, 0, 1}, {2, 2, 1}},
      {"perspective fov 60 square", Perspective(60, {0, 0, 100, 100}), {0, 0, 1, 1}, 10,
       {-10 * t30, -10 * t30, 10}, {10 * t30, 10 * t30, 10}},
      {"perspective portrait", Perspective(60, {0, 0, 540, 960}), {0, 0, 1, 1}, 4,
       {-4 * t30 * 0.5625f, -4 * t30, 4}, {4 * t30 * 0.5625f, 4 * t30, 4}},
      // Camera corners are in camera space: the pose must not leak in.
      {"perspective posed", Perspective(90, {0, 0, 200, 100}, {3, 4, 5}, Quaternion::Euler(0, 90, 0)), {0, 0, 1, 1},
       1, {-2, -1, 1}, {2, 1, 1}},
  };
  for (const auto& c : cases) {
    auto corners = c.view.CalculateFrustumCorners(c.viewport, c.z);
    ExpectNear(corners[0], c.bl, 1e-4f, std::string(c.name) + " bottom-left");
    ExpectNear(corners[1], {c.bl.x, c.tr.y, c.z}, 1e-4f, std::string(c.name) + " top-left");
    ExpectNear(corners[2], c.tr, 1e-4f, std::string(c.name) + " top-right");
    ExpectNear(corners[3], {c.tr.x, c.bl.y, c.z}, 1e-4f, std::string(c.name) + " bottom-right");
    // The slime measures its view as |corner0 - corner2|.
    EXPECT_NEAR(std::fabs(corners[0].x - corners[2].x), c.tr.x - c.bl.x, 1e-4f) << c.name;
  }
}

struct PointCase {
  const char* name;
  CameraView view;
  Vector3 screen;  // pixels, bottom-left origin, z = depth
  Vector3 world;
};

TEST(CameraViewTest, ScreenWorldViewportTable) {
  // The offset rect covers pixels 100 to 300 by 50 to 250, so its centre is (200, 150). In the
  // posed perspective row, pixel x 100 is the right edge; at depth 4 with 90 degrees that is 4 to
  // the right, so (1, 2, 3) becomes (1 + 4, 2, 3 - 4) = (5, 2, -1).
  const PointCase cases[] = {
      {"ortho centre", Ortho(5, {0, 0, 540, 960}), {270, 480, 10}, {0, 0, 10}},
      {"ortho bottom-left corner", Ortho(5, {0, 0, 540, 960}), {0, 0, 3}, {-2.8125f, -5, 3}},
      {"ortho top-right corner", Ortho(5, {0, 0, 540, 960}), {540, 960, 3}, {2.8125f, 5, 3}},
      {"ortho offset pixel rect", Ortho(1, {100, 50, 200, 200}), {200, 150, 1}, {0, 0, 1}},
      {"perspective centre", Perspective(60, {0, 0, 100, 100}), {50, 50, 7}, {0, 0, 7}},
      {"perspective top edge", Perspective(90, {0, 0, 100, 100}), {50, 100, 2}, {0, 2, 2}},
      // Moved and turned: looking down +x (yaw 90) from (1, 2, 3); screen right is world -z.
      {"perspective posed", Perspective(90, {0, 0, 100, 100}, {1, 2, 3}, Quaternion::Euler(0, 90, 0)),
       {100, 50, 4}, {5, 2, -1}},
      {"ortho posed", [] {
         // Ortho takes no pose, so a lambda called on the spot moves the view inside the table.
         auto v = Ortho(2, {0, 0, 100, 100});
         v.SetPosition({0, 0, -10});
         return v;
       }(), {75, 25, 10}, {1, -1, 0}},
  };
  for (const auto& c : cases) {
    ExpectNear(c.view.ScreenToWorldPoint(c.screen), c.world, 1e-4f, std::string(c.name) + " screen->world");
    // Looser than the world check because errors grow with pixels per unit: size 5 on 960 pixels
    // is 96 pixels per unit, which turns 1e-4 into about 1e-2.
    ExpectNear(c.view.WorldToScreenPoint(c.world), c.screen, 1e-2f, std::string(c.name) + " world->screen");
    Vector3 vp = c.view.ScreenToViewportPoint(c.screen);
    ExpectNear(c.view.ViewportToScreenPoint(vp), c.screen, 1e-3f, std::string(c.name) + " viewport round trip");
    ExpectNear(c.view.WorldToViewportPoint(c.world), vp, 1e-4f, std::string(c.name) + " world->viewport");
  }
}

TEST(CameraViewTest, ScreenPointRaysHitTheWorldPointUnderThePixel) {
  struct Case {
    const char* name;
    CameraView view;
    Vector2 screen;
  };
  const Case cases[] = {
      {"ortho", Ortho(5, {0, 0, 540, 960}), {100, 800}},
      {"perspective", Perspective(60, {0, 0, 540, 960}, {0, 1, -5}), {400, 100}},
      {"perspective turned", Perspective(45, {0, 0, 300, 300}, {2, 0, 0}, Quaternion::Euler(20, -30, 0)), {10, 290}},
  };
  for (const auto& c : cases) {
    Ray ray = c.view.ScreenPointToRay(c.screen);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f) << c.name;
    // The ray starts on the near plane and passes through the point seen at depth 10.
    ExpectNear(ray.origin, c.view.ScreenToWorldPoint({c.screen.x, c.screen.y, c.view.NearClipPlane()}), 1e-4f,
               std::string(c.name) + " origin");
    Vector3 target = c.view.ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
    Vector3 toTarget = target - ray.origin;
    // The direction has length 1, so this is the distance along the ray to the point nearest the
    // target. If that point is the target, the ray's line passes through it; the sign check below
    // then rules out a target behind the origin.
    float along = Vector3::Dot(toTarget, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f, std::string(c.name) + " passes through");
    EXPECT_GT(along, 0) << c.name;
    if (c.view.Orthographic()) ExpectNear(ray.direction, c.view.Forward(), 1e-6f, "ortho rays run forward");
  }
}

// A set aspect survives later changes of the pixel rect. ResetAspect goes back to following the
// rect in force now, 540 x 960, not the one that was there when the aspect was set.
TEST(CameraViewTest, AspectFollowsThePixelRectUntilSet) {
  CameraView v = Ortho(5, {0, 0, 540, 960});
  EXPECT_FLOAT_EQ(v.Aspect(), 0.5625f);
  v.SetPixelRect({0, 0, 1000, 500});
  EXPECT_FLOAT_EQ(v.Aspect(), 2.0f);
  v.SetAspect(1.0f);
  v.SetPixelRect({0, 0, 540, 960});
  EXPECT_FLOAT_EQ(v.Aspect(), 1.0f);
  v.ResetAspect();
  EXPECT_FLOAT_EQ(v.Aspect(), 0.5625f);
}

TEST(CameraViewTest, ProjectionMatrixAgreesWithViewportMapping) {
  // A world point projected through the GL matrices lands where WorldToViewportPoint says, and
  // points at the near and far planes map to clip depth -1 and 1.
  for (bool ortho : {true, false}) {
    CameraView v = ortho ? Ortho(3, {0, 0, 300, 600}) : Perspective(50, {0, 0, 300, 600}, {0.5f, -1, -2});
    v.SetNearClipPlane(0.5f);
    v.SetFarClipPlane(50);
    Vector3 world = v.ViewportToWorldPoint({0.2f, 0.7f, 8});
    // Clip x and y run from -1 to 1, and n * 0.5 + 0.5 brings them back to viewport fractions:
    // -0.6 becomes 0.2 and 0.4 becomes 0.7.
    Vector3 ndc = v.ViewProjectionMatrix().MultiplyPoint(world);
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, 0.2f, 1e-4f) << ortho;
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, 0.7f, 1e-4f) << ortho;
    // The depths 0.5 and 50 here and below must equal the clip planes set above.
    EXPECT_NEAR(v.ViewProjectionMatrix().MultiplyPoint(v.ViewportToWorldPoint({0.5f, 0.5f, 0.5f})).z, -1.0f, 1e-4f);
    EXPECT_NEAR(v.ViewProjectionMatrix().MultiplyPoint(v.ViewportToWorldPoint({0.5f, 0.5f, 50})).z, 1.0f, 1e-3f);
  }
}

// At depth 0 the perspective divide would be by zero. The test asks for finite x and y without
// fixing their values, and for a depth of exactly 0.
TEST(CameraViewTest, PointInTheEyePlaneDoesNotDivideByZero) {
  CameraView v = Perspective(60, {0, 0, 100, 100});
  Vector3 p = v.WorldToViewportPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_EQ(p.z, 0.0f);
}

}  // namespace
}  // namespace engine
