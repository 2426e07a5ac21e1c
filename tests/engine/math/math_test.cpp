/*
 * Checks rotations, matrices, colour conversion and ray-box hits against values worked out by hand
 * or against a round trip. Vectors are compared component by component through ExpectNear. The
 * expected axes assume a left-handed frame with z forward, so a changed sign convention breaks
 * these tests.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, EulerRotatesZThenXThenY) {
  // 90 degrees about y turns forward into right in a left-handed frame.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
  // z is applied first: right -> up (z), then up -> forward (x 90).
  ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward());
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {0, 0, 0}, {45, 300, 10}, {350, 5, 270}, {80, 100, 200}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    // The angles themselves may come back different, since 350 and -10 degrees are the same turn,
    // so the two rotations are compared instead.
    EXPECT_NEAR(Quaternion::Angle(q, back), 0.0f, 0.05f) << e;
  }
}

TEST(Quaternion, LookRotationPointsForwardAlongDirection) {
  const Vector3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}};
  for (Vector3 d : dirs) ExpectNear(Quaternion::LookRotation(d) * Vector3::Forward(), d.Normalized());
  // Forward alone leaves the roll around it open; this line pins the up direction too.
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Up(), Vector3::Up());
}

TEST(Matrix4x4, TrsInverseAndProjection) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  ExpectNear((m.Inverse() * m).MultiplyPoint({5, -6, 7}), {5, -6, 7});
  Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.3f, 100);
  // The near plane maps to -1 and the far plane to 1, with points in front of the camera at
  // positive z.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  ExpectNear(o.MultiplyPoint({2, 1, 10}), {1, 1, 1});
}

TEST(Color, HsvRoundTrip) {
  Color c{0.2f, 0.6f, 0.9f};
  float h, s, v;
  Color::RGBToHSV(c, h, s, v);
  Color back = Color::HSVToRGB(h, s, v);
  EXPECT_NEAR(back.r, c.r, 1e-5f);
  EXPECT_NEAR(back.g, c.g, 1e-5f);
  EXPECT_NEAR(back.b, c.b, 1e-5f);
}

TEST(Ray, HitsBoxFromOutsideAndInside) {
  float d = -1;
  EXPECT_TRUE(IntersectRayBox({{0, 0, -10}, {0, 0, 1}}, {-1, -1, -1}, {1, 1, 1}, d));
  // The ray starts at z = -10 and meets the face at z = -1, 9 units on.
  EXPECT_FLOAT_EQ(d, 9.0f);
  EXPECT_TRUE(IntersectRayBox({{0, 0, 0}, {0, 0, 1}}, {-1, -1, -1}, {1, 1, 1}, d));
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_FALSE(IntersectRayBox({{3, 0, -10}, {0, 0, 1}}, {-1, -1, -1}, {1, 1, 1}, d));
}

}  // namespace
}  // namespace engine
