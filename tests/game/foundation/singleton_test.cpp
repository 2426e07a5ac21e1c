/*
 * Follows a singleton component's registration as its objects are created, duplicated, destroyed,
 * carried across scene loads and dropped at quit. A new object claims the registration inside
 * AddComponent, while the removal of a duplicate or destroyed object is checked after a Step.
 * Routines that count their own steps show whether an object still runs. Ref handles show whether
 * an object still exists, because they turn false once it is gone.
 */
#include "game/foundation/singleton.h"

#include <gtest/gtest.h>

#include "foundation_fixture.h"

namespace foundation_test {
namespace {

// Counts its routine's steps, so a test can tell whether its routines still run.
engine::Routine Tick(int* steps) {
  // The loop has no exit, so the routine ends only when it is stopped from outside. The int behind
  // the pointer must live as long as the routine does.
  for (;;) {
    ++*steps;
    co_await engine::NextFrame{};
  }
}

class Solo : public Singleton<Solo> {
 public:
  int steps = 0;
  // The counter is a member of the component that runs the routine, so it must not be read once
  // that component is destroyed.
  void Run() { StartCoroutine(Tick(&steps)); }
};

class Keeper : public PersistentSingleton<Keeper> {
 public:
  int steps = 0;
  void Run() { StartCoroutine(Tick(&steps)); }
};

// A class that adds to the creation hook after the base's.
class Counted : public Singleton<Counted> {
 public:
  // Shared by all Counted objects and kept between tests, so a test that reads it sets it to 0
  // first.
  static inline int registeredAwakes = 0;

 protected:
  void Awake() override {
    // The base must run first: it settles which object is registered, and the IsDuplicate() check
    // below relies on that.
    Singleton<Counted>::Awake();
    if (!IsDuplicate()) ++registeredAwakes;
  }
};

class SingletonTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // The builder runs on each load, so loading this scene twice makes a second Keeper beside the
    // one that survived.
    engine::SceneManager::RegisterScene("KeeperScene", [](engine::Scene&) {
      engine::GameObject::Create("keeper")->AddComponent<Keeper>();
    });
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) { engine::GameObject::Create("plain"); });
  }
  void TearDown() override {
    // The scene names are registered through static calls and are not tied to this fixture, so
    // they are taken out again here.
    engine::SceneManager::UnregisterScene("KeeperScene");
    engine::SceneManager::UnregisterScene("Empty");
    FoundationTest::TearDown();
  }
};

TEST_F(SingletonTest, SecondObjectRemovesItselfAndTheFirstKeepsRunning) {
  EXPECT_EQ(Solo::Instance(), nullptr);
  Solo* first = engine::GameObject::Create("first")->AddComponent<Solo>();
  first->Run();
  // Held as a Ref because the object removes itself; a raw pointer could not tell that it is gone.
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("second");
  Solo* duplicate = second->AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), first);
  EXPECT_NE(Solo::Instance(), duplicate);
  Step();
  EXPECT_FALSE(second);
  ASSERT_EQ(Solo::Instance(), first);
  // The baseline is read after the duplicate has gone, so the three frames below measure only
  // whether the first object still runs.
  const int before = first->steps;
  Step(3);
  EXPECT_EQ(first->steps, before + 3);
}

TEST_F(SingletonTest, DerivedCreationHookRunsAfterTheBaseOnlyForTheRegisteredObject) {
  Counted::registeredAwakes = 0;
  engine::GameObject::Create("a")->AddComponent<Counted>();
  engine::GameObject::Create("b")->AddComponent<Counted>();
  EXPECT_EQ(Counted::registeredAwakes, 1);
}

TEST_F(SingletonTest, DestroyingTheRegisteredObjectFreesTheRegistration) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("first");
  Solo* first = go->AddComponent<Solo>();
  first->Run();
  engine::Destroy(go);
  Step();
  EXPECT_EQ(Solo::Instance(), nullptr);
  Solo* next = engine::GameObject::Create("next")->AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), next);
}

// The registered object is on its way out when the new one is made in the same frame: the new one
// takes over instead of removing itself, so the type is not left without an object.
TEST_F(SingletonTest, ReplacementMadeInTheFrameOfTheDestructionRegisters) {
  engine::Ref<engine::GameObject> old = engine::GameObject::Create("old");
  old->AddComponent<Solo>();
  engine::Destroy(old);
  engine::Ref<engine::GameObject> fresh = engine::GameObject::Create("fresh");
  Solo* replacement = fresh->AddComponent<Solo>();
  // If the new object had removed itself as a duplicate, its Ref would be false after this frame.
  Step();
  EXPECT_TRUE(fresh);
  EXPECT_EQ(Solo::Instance(), replacement);
}

TEST_F(SingletonTest, PersistentObjectSurvivesLoadsAndTheReloadedDuplicateGoes) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("KeeperScene"));
  Step();
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  first->Run();
  // The object has left the scene that created it, which is why loading "Empty" does not take it
  // away.
  EXPECT_EQ(first->GetGameObject()->GetScene()->Name(), engine::kDontDestroyOnLoadScene);

  ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
  Step();
  EXPECT_EQ(Keeper::Instance(), first);

  ASSERT_TRUE(engine::SceneManager::LoadScene("KeeperScene"));
  Step(2);
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<Keeper>().size(), 1u);
  const int before = first->steps;
  Step();
  // Exactly one step for one frame: the routine survived both loads and was not started a second
  // time.
  EXPECT_EQ(first->steps, before + 1);
}

TEST_F(SingletonTest, QuitStopsTheRegisteredRoutinesClearsAndDestroysEveryObject) {
  int steps = 0;  // outlives the objects
  Solo* first = engine::GameObject::Create("first")->AddComponent<Solo>();
  first->StartCoroutine(Tick(&steps));
  Step();
  // A duplicate made just before the quit, so its own removal and the quit fall into the same
  // frame.
  engine::Ref<engine::GameObject> late = engine::GameObject::Create("late");
  late->AddComponent<Solo>();
  engine::Ref<engine::GameObject> firstObject = first->GetGameObject();
  engine_->RequestQuit();
  Step();
  // Taken after the quit frame, so a step made during that frame is allowed; later steps are not.
  const int atQuit = steps;
  EXPECT_EQ(Solo::Instance(), nullptr);
  EXPECT_FALSE(firstObject);
  EXPECT_FALSE(late);
  Step(2);
  EXPECT_EQ(steps, atQuit);
}

TEST_F(SingletonTest, SetActiveActsOnTheRegisteredObjectFromAnyObject) {
  Solo* registered = engine::GameObject::Create("registered")->AddComponent<Solo>();
  engine::Ref<engine::GameObject> other = engine::GameObject::Create("other");
  Solo* duplicate = other->AddComponent<Solo>();
  duplicate->SetActive(false);  // called on the duplicate, within its last frame
  // The call went through the duplicate, yet the registered object changed: SetActive looks up the
  // registration, not its own object.
  EXPECT_FALSE(registered->GetGameObject()->ActiveSelf());
  registered->SetActive(true);
  EXPECT_TRUE(registered->GetGameObject()->ActiveSelf());

  engine::Ref<engine::GameObject> keep = registered->GetGameObject();
  engine::Destroy(keep);
  Step();
  // Nothing registered any more: a call on a new, unregistered object does nothing.
  engine::GameObject* bystander = engine::GameObject::Create("bystander");
  bystander->SetActive(false);
  Solo* inactive = bystander->AddComponent<Solo>();  // no creation hook while inactive
  inactive->SetActive(true);
  // Had the call acted on its own object, the bystander would be active now.
  EXPECT_FALSE(bystander->ActiveSelf());
}

}  // namespace
}  // namespace foundation_test
