/*
 * Checks parent and child placement, reparenting and the callbacks that follow from it. Objects
 * are made with GameObject::Create, optionally under a parent, and driven through their Transform
 * pointers; world values are then compared with results worked out by hand. A world value follows
 * from the local values along the parent chain at the time it is read, so a change to a parent
 * must show in its children.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(EngineTest, WorldPlacementFollowsTheParentChain) {
  Transform* p = GameObject::Create("p")->GetTransform();
  Transform* c = GameObject::Create("c", p)->GetTransform();
  p->SetLocalPosition({1, 2, 3});
  p->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  p->SetLocalScale({2, 2, 2});
  // Under this parent the point becomes (0, 0, 2) after scaling, (2, 0, 0) after the turn and (3,
  // 2, 3) after the offset.
  c->SetLocalPosition({0, 0, 1});
  // +z rotated 90 degrees about y is +x; scaled by 2.
  ExpectNear(c->Position(), {3, 2, 3});
  ExpectNear(c->Forward(), {1, 0, 0});
  ExpectNear(c->LossyScale(), {2, 2, 2});
  ExpectNear(p->InverseTransformPoint(c->Position()), {0, 0, 1});
  // Moving the parent after the child's matrix was read still moves the child (cache invalidated).
  p->SetLocalPosition({0, 0, 0});
  ExpectNear(c->Position(), {2, 0, 0});
  // This sets a world position under a turned and scaled parent, so the local position has to be
  // solved back through both.
  c->SetPosition({5, 5, 5});
  ExpectNear(c->Position(), {5, 5, 5});
}

TEST_F(EngineTest, SetParentKeepsWorldOrLocalPlacement) {
  Transform* p = GameObject::Create("p")->GetTransform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalScale({2, 2, 2});
  Transform* a = GameObject::Create("a")->GetTransform();
  a->SetLocalPosition({1, 0, 0});
  Transform* b = GameObject::Create("b")->GetTransform();
  b->SetLocalPosition({1, 0, 0});
  // With true the world place is kept, so the local x becomes (1 - 10) / 2 = -4.5. With false the
  // local 1 is kept, so the world x becomes 10 + 1 * 2 = 12.
  a->SetParent(p, true);
  b->SetParent(p, false);
  ExpectNear(a->Position(), {1, 0, 0});
  ExpectNear(a->LocalPosition(), {-4.5f, 0, 0});
  ExpectNear(b->Position(), {12, 0, 0});
  ExpectNear(b->LocalPosition(), {1, 0, 0});
  EXPECT_EQ(p->ChildCount(), 2);
  EXPECT_EQ(b->SiblingIndex(), 1);
  b->SetAsFirstSibling();
  EXPECT_EQ(p->GetChild(0), b);
  // Without the second argument the world place is kept: x stays 1 although the local value was
  // -4.5.
  a->SetParent(nullptr);
  EXPECT_EQ(p->ChildCount(), 1);
  ExpectNear(a->Position(), {1, 0, 0});
  EXPECT_EQ(a->GetGameObject()->GetScene(), p->GetGameObject()->GetScene());
}

TEST_F(EngineTest, SetParentRefusesCycles) {
  Transform* a = GameObject::Create("a")->GetTransform();
  Transform* b = GameObject::Create("b", a)->GetTransform();
  Transform* c = GameObject::Create("c", b)->GetTransform();
  // c is a grandchild of a, so this would close a loop, as would a under itself. Both calls leave
  // the tree as it was and log an error.
  a->SetParent(c);
  a->SetParent(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(c->Root(), a);
  EXPECT_TRUE(Log::Contains("cannot become a child", LogLevel::Error));
  EXPECT_EQ(a->Find("b/c"), c);
  EXPECT_EQ(a->Find("b/x"), nullptr);
}

// A Transform subclass hears about its changes.
class Tracked : public Transform {
 public:
  int parentChanges = 0;
  int changes = 0;
  int childChanges = 0;

 protected:
  void OnTransformParentChanged() override { ++parentChanges; }
  void OnTransformChanged() override { ++changes; }
  void OnTransformChildrenChanged() override { ++childChanges; }
};

TEST_F(EngineTest, TransformSubclassGetsItsHooks) {
  GameObject* go = GameObject::Create<Tracked>("t");
  auto* t = go->GetTransformAs<Tracked>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(go->GetComponent<Tracked>(), t);
  GameObject* other = GameObject::Create<Tracked>("o");
  t->SetLocalPosition({1, 0, 0});
  t->SetLocalScale({2, 1, 1});
  t->SetParent(other->GetTransform());
  GameObject::Create("kid", t);
  // The move and the scaling count here; the new parent and the new child are reported through
  // their own hooks.
  EXPECT_EQ(t->changes, 2);
  EXPECT_EQ(t->parentChanges, 1);
  EXPECT_EQ(t->childChanges, 1);
  EXPECT_EQ(other->GetTransformAs<Tracked>()->childChanges, 1);
}

TEST_F(EngineTest, ReparentingUnderAnInactiveObjectDeactivates) {
  std::vector<std::string>& j = journal_;
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* r = GameObject::Create("r");
  r->AddComponent<Recorder>(&j);
  r->GetTransform()->SetParent(off->GetTransform());
  EXPECT_FALSE(r->ActiveInHierarchy());
  EXPECT_TRUE(r->ActiveSelf());
  r->GetTransform()->SetParent(nullptr);
  EXPECT_TRUE(r->ActiveInHierarchy());
  // Awake runs once. The inactive parent disables the component without touching the object's own
  // active flag, so leaving that parent enables it again.
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

}  // namespace
}  // namespace engine::testing
