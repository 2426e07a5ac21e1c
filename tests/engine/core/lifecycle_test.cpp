/*
 * Runs the engine frame by frame through the fixture's Step and checks which component hooks run,
 * when, and in what order. The parameterised cases share one body that compares the journal after
 * setup, after a first frame, after an action between frames and after a second frame. The
 * separate tests cover what that table does not: handles to destroyed objects, delayed
 * destruction, instantiation from a template, lookups, and state kept per engine. Hooks append to
 * the fixture's journal, so a test clears it whenever it wants to see one phase alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// Each case: set up, then `action` between frames; the journal is compared after each phase.
struct LifecycleCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::function<void(Journal&)> setup;                 // before the first frame
  // May be null for a case with nothing to do between frames; the test body checks before calling
  // it.
  std::function<void()> action;                        // after the first frame
  Journal afterSetup, afterFirstFrame, afterAction, afterSecondFrame;
};

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

// Setup and action are separate lambdas with no common locals, so they hand objects over through
// these two globals. Nothing resets them between cases: a case whose action reads one must assign
// it in its own setup, or it would use a pointer left by an earlier engine.
GameObject* g_target = nullptr;
Recorder* g_recorder = nullptr;

TEST_P(LifecycleOrder, HooksRunInOrder) {
  const LifecycleCase& c = GetParam();
  Journal& journal = journal_;
  c.setup(journal);
  EXPECT_EQ(journal, c.afterSetup) << "after setup";
  // Each comparison must see only the hooks of its own phase, so the journal is emptied after
  // every check.
  journal.clear();
  // The expected lists hold exactly one FixedUpdate per frame, so they depend on this frame length
  // as well as on the hook order.
  Step(1, 0.02);
  EXPECT_EQ(journal, c.afterFirstFrame) << "first frame";
  journal.clear();
  if (c.action) c.action();
  EXPECT_EQ(journal, c.afterAction) << "action";
  journal.clear();
  Step(1, 0.02);
  EXPECT_EQ(journal, c.afterSecondFrame) << "second frame";
}

// What an already started Recorder labelled "r" writes in one frame. The first-frame list differs
// only by Start, which comes ahead of FixedUpdate and not just ahead of Update.
const Journal kFrame = {"r.FixedUpdate", "r.Update", "r.LateUpdate"};
const Journal kFirstFrame = {"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"};

// The four lists closing each case are, in order, the journal after setup, after the first frame,
// after the action and after the second frame. An empty list is a real expectation: no hook may
// run in that phase. In the deferred destroy case, for example, the action itself journals
// nothing, and the next frame brings only OnDisable and OnDestroy, without FixedUpdate or Update.
INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"CreatedActive",
                      [](Journal& j) { GameObject::Create("r")->AddComponent<Recorder>(&j); },
                      nullptr,
                      {"r.Awake", "r.OnEnable"}, kFirstFrame, {}, kFrame},
        LifecycleCase{"CreatedInactiveAwakesOnlyWhenActivated",
                      [](Journal& j) {
                        g_target = GameObject::Create("r");
                        // Must come before AddComponent: on an active object Awake and OnEnable
                        // would run inside that call, and the first expected list would no longer
                        // be empty.
                        g_target->SetActive(false);
                        g_target->AddComponent<Recorder>(&j);
                      },
                      [] { g_target->SetActive(true); },
                      {}, {}, {"r.Awake", "r.OnEnable"}, kFirstFrame},
        LifecycleCase{"ActivationCascadesToChildren",
                      [](Journal& j) {
                        g_target = GameObject::Create("parent");
                        g_target->SetActive(false);
                        // The child's own active flag stays on; only its parent holds it back.
                        // Activating the parent is therefore enough to wake it.
                        GameObject* child = GameObject::Create("r", g_target->GetTransform());
                        child->AddComponent<Recorder>(&j);
                        GameObject* off = GameObject::Create("off", child->GetTransform());
                        off->SetActive(false);  // stays inactive: its own flag is off
                        // Its entries would start with "off.", so their absence from every list
                        // shows that the cascade passed this object by.
                        off->AddComponent<Recorder>(&j);
                      },
                      [] { g_target->SetActive(true); },
                      {}, {}, {"r.Awake", "r.OnEnable"}, kFirstFrame},
        LifecycleCase{"DeactivationCascadesAndReactivationSkipsAwakeAndStart",
                      [](Journal& j) {
                        g_target = GameObject::Create("parent");
                        // The Recorder sits on the child while the action toggles the parent, so
                        // both hooks it journals arrive through the hierarchy.
                        GameObject::Create("r", g_target->GetTransform())->AddComponent<Recorder>(&j);
                      },
                      [] {
                        // No frame runs between the two calls, yet both take effect at once: the
                        // action's list has OnDisable followed by OnEnable. Start ran in the first
                        // frame and is not repeated in the second.
                        g_target->SetActive(false);
                        g_target->SetActive(true);
                      },
                      {"r.Awake", "r.OnEnable"}, kFirstFrame, {"r.OnDisable", "r.OnEnable"}, kFrame},
        LifecycleCase{"DisabledComponentAwakesButWaitsForStart",
                      [](Journal& j) {
                        g_recorder = GameObject::Create("r")->AddComponent<Recorder>(&j);
                        // The object is active, so Awake and OnEnable have already run inside
                        // AddComponent; switching the component off adds OnDisable. Start then
                        // stays pending through the first frame and runs in the second, after the
                        // action has enabled the component again.
                        g_recorder->SetEnabled(false);
                      },
                      [] { g_recorder->SetEnabled(true); },
                      {"r.Awake", "r.OnEnable", "r.OnDisable"}, {}, {"r.OnEnable"}, kFirstFrame},
        LifecycleCase{"DestroyIsDeferredToTheEndOfTheFrame",
                      [](Journal& j) { g_target = GameObject::Create("r"); g_target->AddComponent<Recorder>(&j); },
                      [] { Destroy(g_target); },
                      {"r.Awake", "r.OnEnable"}, kFirstFrame, {}, {"r.OnDisable", "r.OnDestroy"}},
        LifecycleCase{"NeverActiveObjectIsDestroyedWithoutHooks",
                      [](Journal& j) {
                        g_target = GameObject::Create("r");
                        // With the object inactive from here on, Awake never runs, and a component
                        // that never woke gets no OnDisable or OnDestroy either.
                        g_target->SetActive(false);
                        g_target->AddComponent<Recorder>(&j);
                      },
                      [] { Destroy(g_target); },
                      {}, {}, {}, {}},
        LifecycleCase{"DestroyingOneComponentLeavesTheObject",
                      [](Journal& j) {
                        g_target = GameObject::Create("r");
                        // Keeps the component, not the object, so that the action destroys this
                        // one alone.
                        g_recorder = g_target->AddComponent<Recorder>(&j);
                        // The second label tells two components on one object apart. Their frame
                        // hooks interleave by phase in the order they were added: both
                        // FixedUpdates, then both Updates, then both LateUpdates. Once "r" is
                        // destroyed, "other" runs its whole frame before the teardown of "r".
                        g_target->AddComponent<Recorder>(&j, "other");
                      },
                      [] { Destroy(g_recorder); },
                      {"r.Awake", "r.OnEnable", "other.Awake", "other.OnEnable"},
                      {"r.Start", "other.Start", "r.FixedUpdate", "other.FixedUpdate", "r.Update", "other.Update",
                       "r.LateUpdate", "other.LateUpdate"},
                      {},
                      {"other.FixedUpdate", "other.Update", "other.LateUpdate", "r.OnDisable", "r.OnDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& p) { return std::string(p.param.name); });

// Adds a Recorder to its own object during its Update in frame 2.
class Spawner : public Component {
 public:
  explicit Spawner(Journal* j) : journal_(j) {}
  // A handle instead of a raw pointer, so the test can ask at the end whether the new component is
  // still alive.
  Ref<Recorder> spawned;

 protected:
  void Update() override {
    // The equality limits this to a single spawn. The component is added while the engine is in
    // the middle of its Update pass, which is the situation under test.
    if (Time::FrameCount() == 2) spawned = GetGameObject()->AddComponent<Recorder>(journal_, "new");
  }
  Journal* journal_;
};

TEST_F(EngineTest, ComponentAddedDuringAFrameStartsBeforeItsFirstUpdate) {
  Journal& j = journal_;
  auto* spawner = GameObject::Create("s")->AddComponent<Spawner>(&j);
  Step(1);
  // Spawner itself writes nothing, so the journal stays empty until it adds the Recorder in frame
  // 2.
  EXPECT_THAT(j, IsEmpty());
  Step(1);
  // Awake and OnEnable at once; no LateUpdate before it has started.
  EXPECT_THAT(j, ElementsAre("new.Awake", "new.OnEnable"));
  j.clear();
  Step(1);
  EXPECT_THAT(j, ElementsAre("new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"));
  EXPECT_TRUE(spawner->spawned);
}

// Made by a template builder: fields are set after AddComponent, before Awake.
class Configured : public Component {
 public:
  int value = 0;
  // Starts at -1 so that an Awake that never ran can be told from one that saw the default value
  // of 0.
  int valueSeenInAwake = -1;
  // Optional: with null, Awake still notes the value but journals nothing.
  Journal* journal = nullptr;

 protected:
  void Awake() override {
    // Keeps the value as it was at this moment. Had Awake run inside AddComponent, this would hold
    // 0 whatever the builder assigned afterwards.
    valueSeenInAwake = value;
    if (journal != nullptr) journal->push_back(Name() + ".Awake");
  }
};

TEST_F(EngineTest, InstantiateActivatesTheTreeAfterTheBuilderReturns) {
  Journal& j = journal_;
  Template t = Template::Make<Configured>("Thing", [&j](Transform* parent) {
    // The new root goes under the transform handed to the builder, which then returns the root
    // object.
    GameObject* root = GameObject::Create("root", parent);
    auto* c = root->AddComponent<Configured>();
    c->journal = &j;
    GameObject* kid = GameObject::Create("kid", root->GetTransform());
    auto* k = kid->AddComponent<Configured>();
    k->journal = &j;
    k->value = 5;
    j.push_back("built");
    // Assigned last on purpose, after the "built" entry: the root can see 7 in Awake only if
    // waking waits until the builder has returned.
    c->value = 7;
    return root;
  });
  GameObject* holder = GameObject::Create("holder");
  auto* root = Instantiate<Configured>(t, holder->GetTransform());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->valueSeenInAwake, 7);
  // The search begins at the object itself, so the root's own component is found before the kid's.
  EXPECT_EQ(root->GetComponentInChildren<Configured>() , root);
  // Waking goes from parent to child, and only after the builder is through.
  EXPECT_THAT(j, ElementsAre("built", "root.Awake", "kid.Awake"));
  EXPECT_EQ(root->GetTransform()->Parent(), holder->GetTransform());
  // Instantiate<T> names the exact root type.
  EXPECT_EQ(t.RootType(), std::type_index(typeid(Configured)));
  // The template's root is a Configured, so asking for another type gives null instead of a
  // wrongly typed pointer.
  EXPECT_EQ(Instantiate<Recorder>(t, nullptr), nullptr);
}

TEST_F(EngineTest, RefIsAliveUntilTheFrameEndsThenDead) {
  GameObject* go = GameObject::Create("x");
  Ref<GameObject> ref(go);
  // A handle to a component of the object; it must die together with the object although only the
  // object is passed to Destroy.
  Ref<Transform> tref(go->GetTransform());
  Ref<Object> unset;
  EXPECT_FALSE(unset);
  // IsSet tells a handle that was never assigned from one whose target died: it is false here, but
  // still true for the dead handle below.
  EXPECT_FALSE(unset.IsSet());
  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  EXPECT_TRUE(go->IsDestroyPending());
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(tref);
  EXPECT_TRUE(ref.IsSet());
  EXPECT_EQ(ref.Get(), nullptr);
  // A dead handle compares equal to null, while dereferencing it throws, just as it does for an
  // unset one.
  EXPECT_TRUE(ref == nullptr);
  EXPECT_THROW((void)ref->Name(), MissingReferenceException);
  EXPECT_THROW((void)*unset, MissingReferenceException);

  // A new object that reuses the slot does not revive the old handle.
  GameObject* again = GameObject::Create("y");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(again));
}

// Uses a handle whose object is gone, every frame.
class UsesDeadRef : public Component {
 public:
  Ref<GameObject> target;
  int updates = 0;

 protected:
  void Update() override {
    // Counts before the handle is used, so calls that end in an exception are counted too.
    ++updates;
    target->SetActive(true);
  }
};

class Counter : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

TEST_F(EngineTest, FrameLoopLogsAMissingReferenceAndGoesOn) {
  GameObject* victim = GameObject::Create("victim");
  auto* user = GameObject::Create("user")->AddComponent<UsesDeadRef>();
  user->target = victim;
  // Created after the failing component, to show that an exception from one Update does not keep
  // the others from running in the same frame.
  auto* after = GameObject::Create("after")->AddComponent<Counter>();
  Destroy(victim);
  Step(1);  // still alive during this frame
  EXPECT_FALSE(Log::Contains("MissingReferenceException", LogLevel::Exception));
  Step(2);
  // One frame with the victim alive and two without it: the component is called again even after
  // it has thrown.
  EXPECT_EQ(user->updates, 3);
  EXPECT_EQ(after->updates, 3);
  EXPECT_TRUE(Log::Contains("MissingReferenceException", LogLevel::Exception));
  EXPECT_TRUE(Log::Contains("GameObject", LogLevel::Exception));
}

TEST_F(EngineTest, DestroyEdgeCases) {
  GameObject* go = GameObject::Create("x");
  GameObject* child = GameObject::Create("child", go->GetTransform());
  Ref<Recorder> ref(child->AddComponent<Recorder>(&journal_));
  Destroy(go);
  Destroy(go);  // twice: once
  Destroy(nullptr);
  Destroy(child->GetTransform());  // refused
  EXPECT_TRUE(Log::Contains("Transform cannot be destroyed", LogLevel::Error));
  // Read after the Destroy calls but before the frame, so both doomed objects are still counted.
  // The frame then removes two, the parent and its child; the repeated Destroy does not count
  // again.
  size_t before = engine_->GameObjectCount();
  Step(1);
  // A child of an object destroyed this frame gets no more frame hooks, only its teardown.
  EXPECT_THAT(journal_, ElementsAre("child.Awake", "child.OnEnable", "child.OnDisable", "child.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine_->GameObjectCount(), before - 2);
}

TEST_F(EngineTest, TimedDestroyWaitsScaledTime) {
  Ref<GameObject> go(GameObject::Create("x"));
  // At 1/32 s a frame, 0.125 s is exactly four frames. Three frames reach only 0.09375 s, so the
  // object must still be there. These values are exact in binary, so rounding cannot shift the
  // frame.
  Destroy(go.Get(), 0.125f);
  Step(3, 1.0 / 32);
  EXPECT_TRUE(go);
  Time::SetTimeScale(0);
  // Ten frames at time scale 0 add nothing to the delay; in real time it would have run out in the
  // first of them.
  Step(10, 1.0 / 32);
  EXPECT_TRUE(go);
  Time::SetTimeScale(1);
  // The fourth frame with running time completes the 0.125 s, and the object is gone when that
  // frame ends.
  Step(1, 1.0 / 32);
  EXPECT_FALSE(go);
}

// A disable hook that deactivates its sibling, and an Awake that deactivates its own object.
class ShutsOwnObject : public Component {
 protected:
  // Runs inside the SetActive(true) that wakes the object, so the inner SetActive(false) arrives
  // while that activation is still under way.
  void Awake() override { GetGameObject()->SetActive(false); }
};

TEST_F(EngineTest, HookThatDeactivatesDuringActivationStopsTheCascade) {
  Journal& j = journal_;
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  // Added while the parent is inactive, so its Awake waits for the activation below.
  parent->AddComponent<ShutsOwnObject>();
  GameObject::Create("r", parent->GetTransform())->AddComponent<Recorder>(&j);
  parent->SetActive(true);
  EXPECT_FALSE(parent->ActiveSelf());
  EXPECT_FALSE(parent->ActiveInHierarchy());
  // The child's Recorder must not even get Awake: the cascade has to notice that the parent was
  // switched off again before it goes down to the children.
  EXPECT_THAT(j, IsEmpty());
}

TEST_F(EngineTest, ApplicationHooksReachActiveComponents) {
  Journal& j = journal_;
  GameObject::Create("r")->AddComponent<Recorder>(&j);
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>(&j);
  // Deactivated only after its Recorder has woken, so the later silence is due to the object being
  // inactive, not to a component that never woke.
  off->SetActive(false);
  Step(1);
  j.clear();
  engine_->SetApplicationPaused(true);
  engine_->SetApplicationFocus(false);
  engine_->RequestQuit();
  Step(1);
  // Entries are checked one hook at a time, so the test does not fix how the application hooks are
  // ordered among themselves or against the frame hooks.
  EXPECT_THAT(Only(j, "r.Pause"), ElementsAre("r.Pause(true)"));
  EXPECT_THAT(Only(j, "r.Focus"), ElementsAre("r.Focus(false)"));
  EXPECT_THAT(Only(j, "r.Quit"), ElementsAre("r.Quit"));
  EXPECT_THAT(Only(j, "off."), IsEmpty());
  EXPECT_TRUE(engine_->HasQuit());
}

TEST_F(EngineTest, FindByTypeAndTag) {
  GameObject* a = GameObject::Create("a");
  a->SetTag("Player");
  a->AddComponent<Counter>();
  GameObject* b = GameObject::Create("b");
  b->SetTag("Player");
  b->AddComponent<Counter>();
  // Same tag and component as the first object, but inactive: it is left out of the tag lookups,
  // and of the type searches unless they are passed true.
  b->SetActive(false);
  EXPECT_EQ(FindWithTag("Player"), a);
  EXPECT_EQ(FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Counter>(true).size(), 2u);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  Destroy(a);
  Step(1);
  // The remaining object still carries the tag, but being inactive it does not count as a match.
  EXPECT_EQ(FindWithTag("Player"), nullptr);
  EXPECT_EQ(FindObjectOfType<Counter>(true), b->GetComponent<Counter>());
}

TEST_F(EngineTest, GetComponentInChildrenAndParentRespectActivity) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->GetTransform());
  GameObject* leaf = GameObject::Create("leaf", mid->GetTransform());
  auto* c = leaf->AddComponent<Counter>();
  // Serves only as something to find, so it gets no journal.
  auto* top = root->AddComponent<Recorder>(nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), c);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), top);
  // The leaf's own flag stays on; it drops out of the plain search because an ancestor is
  // inactive.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(true), c);
  EXPECT_EQ(root->GetComponentsInChildren<Counter>(true).size(), 1u);
}

// State kept on the engine: one per engine, still there for the hooks that run while the engine
// shuts down, and gone with it.
struct Tally {
  int count = 0;
};
class CountsOnDestroy : public Component {
 public:
  explicit CountsOnDestroy(std::vector<std::string>* journal) : journal_(journal) {}

 protected:
  // Reads the state through the current engine while that engine is shutting down. The increment
  // comes first, so a count of 5 is journalled as "tally 6".
  void OnDestroy() override { journal_->push_back("tally " + std::to_string(++Engine::RequireLocal<Tally>().count)); }
  std::vector<std::string>* journal_;
};

TEST_F(EngineTest, EngineLocalStateLivesAndDiesWithItsEngine) {
  // The reference points into the engine's own storage, so it must not be used after the reset
  // below.
  Tally& tally = engine_->Local<Tally>();
  EXPECT_EQ(&Engine::RequireLocal<Tally>(), &tally);
  EXPECT_EQ(Engine::CurrentLocal<Tally>(), &tally);
  tally.count = 5;
  GameObject::Create("counter")->AddComponent<CountsOnDestroy>(&journal_);
  // Destroying the engine runs OnDestroy on the counter object, which still has to find the Tally.
  engine_.reset();
  EXPECT_EQ(journal_, std::vector<std::string>{"tally 6"});
  // With no engine left, the two accessors differ: CurrentLocal gives null and RequireLocal
  // throws.
  EXPECT_EQ(Engine::CurrentLocal<Tally>(), nullptr);
  EXPECT_THROW(Engine::RequireLocal<Tally>(), std::logic_error);

  engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
  EXPECT_EQ(Engine::RequireLocal<Tally>().count, 0) << "a fresh engine starts clean";
}

}  // namespace
}  // namespace engine::testing
