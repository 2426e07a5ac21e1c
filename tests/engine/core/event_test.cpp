/*
 * Checks how an event finds, orders and drops its handlers. Handlers are added as an object with a
 * member function, or as a lambda known by the returned key, and run in the order they were added.
 * The tests also change the list during a call and destroy an object that is still subscribed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Writes to a list it does not own, so several listeners can share one and show their relative
// order.
struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void OnValue(int v) { out->push_back(name + ".OnValue " + std::to_string(v)); }
  void Other(int v) { out->push_back(name + ".Other " + std::to_string(v)); }
  void Peek(int v) const { out->push_back(name + ".Peek " + std::to_string(v)); }
};

TEST(Event, RemovalFindsTheHandlerByObjectAndMember) {
  std::vector<std::string> out;
  Listener a{&out, "a"};
  Listener b{&out, "b"};
  Event<int> e;
  e.Add(&a, &Listener::OnValue);
  e.Add(&a, &Listener::Other);
  e.Add(&b, &Listener::OnValue);
  e.Add(&b, &Listener::Peek);
  auto key = e.Add([&out](int v) { out.push_back("lambda " + std::to_string(v)); });

  EXPECT_FALSE(e.Remove(&a, &Listener::Peek)) << "same object, member never added";
  EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));   // a.Other stays
  EXPECT_TRUE(e.Remove(&b, &Listener::Peek));      // const member
  EXPECT_FALSE(e.Remove(&b, &Listener::Peek));
  e(1);
  EXPECT_THAT(out, ElementsAre("a.Other 1", "b.OnValue 1", "lambda 1"));
  EXPECT_TRUE(e.Remove(key));
  EXPECT_FALSE(e.Remove(key));
  // Left are a.Other and b.OnValue.
  EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, AddedTwiceIsCalledTwiceAndRemovedOneAtATime) {
  std::vector<std::string> out;
  Listener a{&out, "a"};
  Event<int> e;
  e.Add(&a, &Listener::OnValue);
  e.Add(&a, &Listener::OnValue);
  e.Invoke(1);
  // Takes away one of the two equal entries, so the second Invoke adds a single line.
  e.Remove(&a, &Listener::OnValue);
  e.Invoke(2);
  EXPECT_THAT(out, ElementsAre("a.OnValue 1", "a.OnValue 1", "a.OnValue 2"));
}

TEST(Event, HandlersMayAddAndRemoveDuringInvocation) {
  std::vector<std::string> out;
  Event<> e;
  // Declared ahead of the lambda, which captures them by reference and reads them only when
  // called, after both have been assigned.
  Event<>::Key second = 0;
  Event<>::Key self = 0;
  self = e.Add([&] {
    out.push_back("first");
    // The lambda goes on using its captures after this, so the event must keep a running handler
    // alive through its own removal.
    e.Remove(self);     // removes itself
    e.Remove(second);   // and one not yet reached: it is not called
    e.Add([&] { out.push_back("added"); });  // first called next time
  });
  second = e.Add([&] { out.push_back("second"); });
  e.Add([&] { out.push_back("third"); });
  e();
  EXPECT_THAT(out, ElementsAre("first", "third"));
  out.clear();
  e();
  EXPECT_THAT(out, ElementsAre("third", "added"));
}

class Target : public Component {
 public:
  int calls = 0;
  void Hit() { ++calls; }
};

TEST_F(EngineTest, EventDropsAHandlerWhoseEngineObjectIsDestroyed) {
  auto* t = GameObject::Create("t")->AddComponent<Target>();
  Event<> e;
  e.Add(t, &Target::Hit);
  e();
  // Read before Destroy, because the pointer must not be used once the object is gone.
  EXPECT_EQ(t->calls, 1);
  Destroy(t->GetGameObject());
  Step(1);
  e();  // no call into freed memory
  // The dead handler has to leave the list, not merely be skipped.
  EXPECT_TRUE(e.Empty());
}

}  // namespace
}  // namespace engine::testing
