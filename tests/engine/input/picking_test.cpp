#include <gtest/gtest.h>

#include "engine/input/pointer_events.h"

namespace engine {
namespace {

struct BoxCase {
  const char* name;
  Ray ray;
  Matrix4x4 place;
  Vector3 center, size;
  bool hit;
  float distance;
};

// Boxes placed by a transform: translation, scale and rotation must all reach the hit test, and
// the distance must be in world units even when the object is scaled.
TEST(ColliderHits, BoxesPlacedInTheWorld) {
  Ray forward{{0, 0, -10}, {0, 0, 1}};
  const BoxCase cases[] = {
      {"AtOrigin", forward, Matrix4x4::Identity(), {}, {2, 2, 2}, true, 9},
      {"CentreShifted", forward, Matrix4x4::Identity(), {0, 0, 3}, {2, 2, 2}, true, 12},
      {"CentreShiftedAside", forward, Matrix4x4::Identity(), {5, 0, 0}, {2, 2, 2}, false, 0},
      {"Moved", forward, Matrix4x4::Translate({0, 0, 5}), {}, {2, 2, 2}, true, 14},
      {"ScaledDistanceInWorldUnits", forward, Matrix4x4::Scale({1, 1, 4}), {}, {2, 2, 2}, true, 6},
      {"ScaledUpToReach", Ray{{3, 0, -10}, {0, 0, 1}}, Matrix4x4::Scale({4, 1, 1}), {}, {2, 2, 2}, true, 9},
      {"RotatedOutOfTheWay", Ray{{0, 1.5f, -10}, {0, 0, 1}}, Matrix4x4::Rotate(Quaternion::Euler(0, 0, 90)),
       {}, {1, 4, 1}, false, 0},
      {"Behind", Ray{{0, 0, 10}, {0, 0, 1}}, Matrix4x4::Identity(), {}, {2, 2, 2}, false, 0},
      {"OriginInside", Ray{{0, 0, 0}, {0, 0, 1}}, Matrix4x4::Identity(), {}, {2, 2, 2}, true, 0},
      {"FlatSheet", forward, Matrix4x4::Identity(), {}, {5.625f, 10, 0.1f}, true, 9.95f},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    float d = -1;
    Vector3 p;
    ASSERT_EQ(RaycastBox(c.ray, c.place, c.center, c.size, d, p), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(d, c.distance, 1e-4);
    Vector3 expected = c.ray.GetPoint(c.distance);
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.z, expected.z, 1e-4);
  }
}

TEST(ColliderHits, Box2DAtThePlaneCrossing) {
  Matrix4x4 place = Matrix4x4::Translate({1, 0, 4});
  float d = 0;
  Vector3 p;
  // Inside the offset rectangle.
  ASSERT_TRUE(RaycastBox2D(Ray{{1.5f, 2.5f, -6}, {0, 0, 1}}, place, {0, 2}, {2, 2}, d, p));
  EXPECT_NEAR(d, 10, 1e-4);
  EXPECT_NEAR(p.z, 4, 1e-4);
  // The offset moves the rectangle: without it the same point misses.
  EXPECT_FALSE(RaycastBox2D(Ray{{1.5f, 2.5f, -6}, {0, 0, 1}}, place, {0, 0}, {2, 2}, d, p));
  // A slanted ray is tested where it crosses the plane, not where it starts.
  Vector3 dir = Vector3(0.6f, 0, 0.8f);
  EXPECT_TRUE(RaycastBox2D(Ray{{-5, 0, -4}, dir}, place, {0, 0}, {2, 2}, d, p));
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_FALSE(RaycastBox2D(Ray{{1, 0, -4}, dir}, place, {0, 0}, {2, 2}, d, p));
  // Parallel to the plane, or the plane behind the ray: no hit.
  EXPECT_FALSE(RaycastBox2D(Ray{{1, 0, 4}, {1, 0, 0}}, place, {0, 0}, {2, 2}, d, p));
  EXPECT_FALSE(RaycastBox2D(Ray{{1, 0, 8}, {0, 0, 1}}, place, {0, 0}, {2, 2}, d, p));
}

TEST(ColliderHits, TopmostIsInterfaceThenNearest3DThen2D) {
  auto hit = [](float distance, int order = 0) {
    PointerHit h;
    h.distance = distance;
    h.sortingOrder = order;
    return h;
  };
  using G = IPointerRaycaster;
  struct Case {
    const char* name;
    std::vector<std::pair<int, PointerHit>> hits;
    int top;
  };
  const Case cases[] = {
      {"None", {}, -1},
      {"InterfaceOverCollider", {{G::Colliders3D, hit(1)}, {G::Interface, hit(100)}}, 1},
      {"NearestColliderWins", {{G::Colliders3D, hit(8)}, {G::Colliders3D, hit(3)}, {G::Colliders3D, hit(5)}}, 1},
      {"3DOver2DEvenWhenFarther", {{G::Colliders2D, hit(1)}, {G::Colliders3D, hit(50)}}, 1},
      {"HigherInterfaceOrderWins", {{G::Interface, hit(0, 3)}, {G::Interface, hit(0, 7)}, {G::Interface, hit(0, 5)}}, 1},
      {"FirstOfEqualHitsWins", {{G::Colliders2D, hit(2)}, {G::Colliders2D, hit(2)}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TopmostHit(c.hits), c.top);
  }
}

}  // namespace
}  // namespace engine
