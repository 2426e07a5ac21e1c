/*
 * Checks loading and unloading of scenes through SceneManager: when a load completes, the order of
 * hooks and scene events, and which objects survive. The fixture registers two scene builders and
 * adds scene events to the journal the Recorder components write to, so one list shows how both
 * interleave. Loads and unloads are requested first and take effect during later steps. Objects
 * moved to the kept scene, by their own Awake, by a builder or by a disable hook, must outlive the
 * scene they came from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Keeps its object across loads, as a persistent single object does.
class Keeper : public Component {
 protected:
  void Awake() override { DontDestroyOnLoad(GetGameObject()); }
};

// A disable hook that rescues a child into the kept scene.
class Rescuer : public Component {
 public:
  // Handles and not raw pointers, because either object may already be gone when the disable hook
  // runs.
  Ref<GameObject> child;
  Ref<GameObject> haven;

 protected:
  void OnDisable() override {
    // The haven lives in the kept scene, so the new parent takes the child out of the scene that
    // is being torn down.
    if (child && haven) child->GetTransform()->SetParent(haven->GetTransform());
  }
};

// Teardown hooks and scene events of objects whose label starts with `prefix`.
std::vector<std::string> Matching(const std::vector<std::string>& journal, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : journal) {
    bool teardown = e.find(".OnDisable") != std::string::npos || e.find(".OnDestroy") != std::string::npos;
    // rfind at position 0 is a "starts with" test. Prefix "a" keeps "a1.OnDisable" but drops
    // "keeper.OnDisable" and "a1.Awake"; an empty prefix keeps every teardown entry and lets the
    // "unloaded" events in as well.
    if ((teardown && e.rfind(prefix, 0) == 0) || (prefix.empty() && e.rfind("unloaded", 0) == 0)) out.push_back(e);
  }
  return out;
}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The builder runs when the scene is loaded, not here, so each load makes a new set of
    // objects.
    SceneManager::RegisterScene("A", [this](Scene&) {
      GameObject* keeper = GameObject::Create("keeper");
      keeper->AddComponent<Keeper>();
      keeper->AddComponent<Recorder>(&journal_, "keeper");
      GameObject::Create("a1")->AddComponent<Recorder>(&journal_, "a1");
      // Placed one level below a root object, so the teardown order is checked for children as
      // well as for roots.
      GameObject::Create("a2", GameObject::Create("a2parent")->GetTransform())->AddComponent<Recorder>(&journal_, "a2");
    });
    SceneManager::RegisterScene("B", [this](Scene&) { GameObject::Create("b")->AddComponent<Recorder>(&journal_, "b"); });
    loaded_ = SceneManager::SceneLoaded().Add([this](Scene& s, LoadSceneMode) { journal_.push_back("loaded " + s.Name()); });
    unloaded_ = SceneManager::SceneUnloaded().Add([this](Scene& s) { journal_.push_back("unloaded " + s.Name()); });
  }
  void TearDown() override {
    // The builders capture this fixture, so they must not stay registered after it is gone.
    SceneManager::UnregisterScene("A");
    SceneManager::UnregisterScene("B");
    EngineTest::TearDown();
  }
  uint64_t loaded_ = 0, unloaded_ = 0;
};

TEST_F(SceneTest, UnknownSceneFailsWithAClearError) {
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(Log::Contains("Scene 'Nowhere' cannot be loaded: it is not in the build list", LogLevel::Error));
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
  auto op = SceneManager::LoadSceneAsync("B");
  ASSERT_NE(op, nullptr);
  // Set before the first step, so the load cannot activate the scene in the meantime.
  op->SetAllowSceneActivation(false);
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  Step(5);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  // While activation is held back, the scene cannot be found by name yet.
  EXPECT_EQ(SceneManager::GetSceneByName("B"), nullptr);
  op->SetAllowSceneActivation(true);
  // Giving permission completes nothing by itself; activation happens in the next step.
  EXPECT_FALSE(op->IsDone());
  Step(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene(), op->GetScene());
  // A load in the default mode replaces what was there: the old scene is reported unloaded before
  // the new objects wake, and "loaded" comes after their hooks.
  EXPECT_THAT(journal_, ElementsAre("unloaded Untitled", "b.Awake", "b.OnEnable", "loaded B"));
}

Routine LoadAndNote(std::vector<std::string>* journal) {
  auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  // Takes the handle returned by the load; the routine keeps its own copy and asks it again after
  // the wait.
  WaitFor w(op);
  co_await w;
  journal->push_back("waited until frame " + std::to_string(Time::FrameCount()) + ", done " +
                     (op->IsDone() ? "yes" : "no"));
}

TEST_F(SceneTest, AsyncLoadTakesAtLeastOneFrameAndARoutineCanWaitForIt) {
  auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  Step(1);
  EXPECT_FALSE(op->IsDone()) << "not in the frame it was asked in";
  Step(1);
  EXPECT_TRUE(op->IsDone());
  // The initial "Untitled" scene and B.
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Untitled") << "additive keeps the active scene";

  // Asked in frame 3 (by a routine the starter starts in its Start): built at the end of frame 4,
  // seen by the waiting routine in frame 5.
  journal_.clear();
  class Starter : public Component {
   public:
    std::vector<std::string>* journal = nullptr;

   protected:
    void Start() override { StartCoroutine(LoadAndNote(journal)); }
  };
  // The journal is set after AddComponent, which is early enough because Start waits for the next
  // frame.
  GameObject::Create("starter")->AddComponent<Starter>()->journal = &journal_;
  Step(3);
  std::vector<std::string> events;
  for (const auto& e : journal_) {
    // Leaves out the hook entries of B's Recorder, so only the load event and the routine's note
    // are compared.
    if (e.rfind("loaded", 0) == 0 || e.rfind("waited", 0) == 0) events.push_back(e);
  }
  EXPECT_THAT(events, ElementsAre("loaded B", "waited until frame 5, done yes"));
}

TEST_F(SceneTest, SingleLoadRunsEveryDisableHookBeforeAnyDestroyAndKeepsKeptObjects) {
  ASSERT_TRUE(SceneManager::LoadScene("A"));
  Step(1);
  ASSERT_NE(SceneManager::GetSceneByName("A"), nullptr);
  Ref<GameObject> keeper(FindGameObject("keeper"));
  ASSERT_TRUE(keeper);
  // Its own Awake moved it there while scene A was loading.
  EXPECT_EQ(keeper->GetScene()->Name(), kDontDestroyOnLoadScene);
  Ref<GameObject> a1(FindGameObject("a1"));
  journal_.clear();

  SceneManager::LoadScene("B");
  Step(1);
  // All disable hooks come first, across the whole scene, so a disable hook can still reach other
  // objects before any of them is destroyed.
  EXPECT_THAT(Matching(journal_, "a"), ElementsAre("a1.OnDisable", "a2.OnDisable", "a1.OnDestroy", "a2.OnDestroy"));
  EXPECT_THAT(Only(journal_, "keeper.On"), ::testing::IsEmpty());
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(a1);

  // Reloading A: the kept object survives and the scene's new copy exists beside it.
  journal_.clear();
  SceneManager::LoadScene("A");
  Step(1);
  auto keepers = FindObjectsOfType<Keeper>();
  ASSERT_EQ(keepers.size(), 2u);
  EXPECT_EQ(keepers[0]->GetGameObject(), keeper.Get()) << "the first one is the old, kept object";
  EXPECT_EQ(keepers[1]->GetGameObject()->GetScene()->Name(), kDontDestroyOnLoadScene);
}

TEST_F(SceneTest, DisableHookMayMoveAnObjectOutOfTheDyingScene) {
  SceneManager::RegisterScene("C", [](Scene&) {
    GameObject* root = GameObject::Create("root");
    auto* r = root->AddComponent<Rescuer>();
    r->child = GameObject::Create("child", root->GetTransform());
    GameObject* haven = GameObject::Create("haven");
    // Moves the haven out of scene C while it is being built, so it is still there when C is
    // replaced.
    DontDestroyOnLoad(haven);
    r->haven = haven;
  });
  SceneManager::LoadScene("C");
  Step(1);
  Ref<GameObject> child(FindGameObject("child"));
  Ref<GameObject> root(FindGameObject("root"));
  ASSERT_TRUE(child);
  // Replacing C disables its root, which sets off the rescue.
  SceneManager::LoadScene("B");
  Step(1);
  EXPECT_FALSE(root);
  ASSERT_TRUE(child);
  // Its old parent was deactivated during the teardown, but under the active haven the child
  // counts as active again.
  EXPECT_TRUE(child->ActiveInHierarchy());
  EXPECT_EQ(child->GetScene()->Name(), kDontDestroyOnLoadScene);
  // TearDown removes only the scenes SetUp registered, so a scene added by a test is removed by
  // that test.
  SceneManager::UnregisterScene("C");
}

// Makes another object when it wakes.
class MakesMore : public Component {
 protected:
  // Names neither a parent nor a scene, so the engine has to decide where the new object belongs.
  void Awake() override { GameObject::Create("made in Awake"); }
};

TEST_F(SceneTest, ObjectsMadeWhileTheSceneWakesBelongToIt) {
  SceneManager::RegisterScene("D", [](Scene&) { GameObject::Create("d")->AddComponent<MakesMore>(); });
  SceneManager::LoadScene("D");
  Step(1);
  GameObject* made = FindGameObject("made in Awake");
  ASSERT_NE(made, nullptr);
  // The object must land in the scene being loaded, not in the one it replaces.
  EXPECT_EQ(made->GetScene()->Name(), "D");
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  SceneManager::UnregisterScene("D");
}

TEST_F(SceneTest, UnloadAdditiveSceneAndKeepTheLastOne) {
  SceneManager::LoadScene("A");
  Step(1);
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  Step(1);
  Scene* b = SceneManager::GetSceneByName("B");
  ASSERT_NE(b, nullptr);
  journal_.clear();
  auto op = SceneManager::UnloadSceneAsync("B");
  ASSERT_NE(op, nullptr);
  Step(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(b->IsLoaded());
  // The empty prefix also lets the scene event through, which shows that it follows the last
  // OnDestroy.
  EXPECT_THAT(Matching(journal_, ""), ElementsAre("b.OnDisable", "b.OnDestroy", "unloaded B"));
  EXPECT_EQ(SceneManager::UnloadSceneAsync("A"), nullptr) << "the last scene stays";
  // The kept scene cannot be unloaded on request.
  EXPECT_EQ(SceneManager::UnloadSceneAsync(std::string(kDontDestroyOnLoadScene)), nullptr);
}

}  // namespace
}  // namespace engine::testing
