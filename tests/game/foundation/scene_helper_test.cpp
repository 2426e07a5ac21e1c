/*
 * Drives additive scene loading and unloading frame by frame and checks which scenes are open,
 * which one is active, and when the callback answers. Three small scenes are registered for each
 * test and Base is loaded as the scene that stays. SceneHelper's static calls need a loader
 * component in the scene to do anything, so most tests create one first. Time is counted in short
 * fixed frames, which lets the pauses of 0.25 s be measured.
 */
#include "game/foundation/scene_helper.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation_fixture.h"

namespace foundation_test {
namespace {

class SceneHelperTest : public FoundationTest {
 protected:
  // The names must be registered before Base can be loaded, and one frame is run so that each test
  // starts with the scene settled.
  void SetUp() override {
    FoundationTest::SetUp();
    for (const char* name : {"Base", "AddA", "AddB"}) {
      engine::SceneManager::RegisterScene(name, [](engine::Scene&) { engine::GameObject::Create("thing"); });
    }
    ASSERT_TRUE(engine::SceneManager::LoadScene("Base"));
    Step();
  }
  // The scenes are unregistered before the base class takes the engine down.
  void TearDown() override {
    for (const char* name : {"Base", "AddA", "AddB"}) engine::SceneManager::UnregisterScene(name);
    FoundationTest::TearDown();
  }

  void MakeLoader() { engine::GameObject::Create("loader")->AddComponent<SceneHelper>(); }

  // Names in the order of OpenScenes, so comparisons check the order as well as the set.
  std::vector<std::string> Open() const {
    std::vector<std::string> names;
    for (engine::Scene* s : SceneHelper::OpenScenes()) names.push_back(s->Name());
    return names;
  }

  // Steps frames of kDt until the callback has answered (at most 10 s); the scaled seconds taken.
  double RunUntilReported(const std::optional<bool>& result) {
    // If no answer comes, the optional stays empty, and the ASSERT_TRUE in the tests stops them
    // before it is dereferenced.
    double t = 0;
    for (int i = 0; i < 500 && !result; ++i) {
      Step(1, kDt);
      t += kDt;
    }
    return t;
  }

  // Fine enough that 0.1 s of tolerance is ten frames, less than one pause, so a pause too many or
  // too few is noticed.
  static constexpr double kDt = 0.01;
};

// Three pauses of 0.25 s make 0.75 s, which is the least time the answer may take.
TEST_F(SceneHelperTest, AddsTheSceneMakesItActiveAndReportsAfterThreePauses) {
  MakeLoader();
  std::optional<bool> result;
  SceneHelper::LoadScene("AddA", [&result](bool ok) { result = ok; });
  const double took = RunUntilReported(result);
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Base", "AddA"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "AddA");
  EXPECT_GE(took, 0.75);
  EXPECT_LE(took, 0.75 + 0.1);  // three pauses plus a few frames of loading
}

// Removing AddA costs one more pause, 4 × 0.25 = 1.0 s. Base is not replaced, so there is still
// one additive scene beside it.
TEST_F(SceneHelperTest, ASecondLoadReplacesTheAdditiveSceneWithFourPauses) {
  MakeLoader();
  std::optional<bool> first, second;
  SceneHelper::LoadScene("AddA", [&first](bool ok) { first = ok; });
  RunUntilReported(first);
  SceneHelper::LoadScene("AddB", [&second](bool ok) { second = ok; });
  const double took = RunUntilReported(second);
  ASSERT_TRUE(second);
  EXPECT_TRUE(*second);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Base", "AddB"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "AddB");
  EXPECT_GE(took, 1.0);
  EXPECT_LE(took, 1.0 + 0.12);
}

TEST_F(SceneHelperTest, AnUnknownSceneReportsFalseAndANullCallbackIsFine) {
  MakeLoader();
  std::optional<bool> result;
  SceneHelper::LoadScene("Nowhere", [&result](bool ok) { result = ok; });
  RunUntilReported(result);
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_EQ(Open(), std::vector<std::string>{"Base"});

  // Nothing reports back here, so a fixed 100 frames, 1.0 s, cover the three pauses of a first
  // load.
  SceneHelper::LoadScene("AddA", nullptr);
  Step(100, kDt);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Base", "AddA"}));
}

// The callback is not called at all, not even with false, so a caller waiting for an answer would
// get none.
TEST_F(SceneHelperTest, WithoutALoaderNothingHappens) {
  bool called = false;
  SceneHelper::LoadScene("AddA", [&called](bool) { called = true; });
  SceneHelper::Unload(0);
  Step(200, kDt);
  EXPECT_FALSE(called);
  EXPECT_EQ(Open(), std::vector<std::string>{"Base"});
}

TEST_F(SceneHelperTest, UnloadPastTheEndOnlyMakesTheFirstSceneActive) {
  MakeLoader();
  std::optional<bool> result;
  SceneHelper::LoadScene("AddA", [&result](bool ok) { result = ok; });
  RunUntilReported(result);
  // Two scenes are open, so index 5 matches none: AddA stays and only the active scene changes to
  // Base. Index 1 is AddA and does remove it.
  SceneHelper::Unload(5);
  Step(40, kDt);
  EXPECT_EQ(Open(), (std::vector<std::string>{"Base", "AddA"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Base");

  SceneHelper::Unload(1);
  Step(40, kDt);
  EXPECT_EQ(Open(), std::vector<std::string>{"Base"});
}

TEST_F(SceneHelperTest, SceneEventsAreLoggedAndSettleTheFlag) {
  MakeLoader();
  MakeLoader();  // a second loader removes itself: events are logged once
  EXPECT_FALSE(SceneHelper::isLoaded());
  // Loaded through the engine directly, which shows that the loader reacts to scene events and not
  // just to its own loads.
  auto load = engine::SceneManager::LoadSceneAsync("AddA", engine::LoadSceneMode::Additive);
  while (!load->IsDone()) Step(1, kDt);
  EXPECT_TRUE(engine::Log::Contains("OnSceneLoaded: AddA", engine::LogLevel::Info));
  EXPECT_FALSE(SceneHelper::isLoaded());
  Step(1, kDt);
  EXPECT_TRUE(SceneHelper::isLoaded()) << "false for exactly one frame";

  auto unload = engine::SceneManager::UnloadSceneAsync("AddA");
  while (!unload->IsDone()) Step(1, kDt);
  EXPECT_TRUE(engine::Log::Contains("OnSceneUnloaded: AddA", engine::LogLevel::Info));
  Step(5, kDt);
  EXPECT_FALSE(SceneHelper::isLoaded()) << "until the next load has settled";
  int loadedLines = 0;
  // Compares whole messages, so a second listening loader would raise the count to two.
  for (const auto& e : engine::Log::Entries()) loadedLines += e.message == "OnSceneLoaded: AddA" ? 1 : 0;
  EXPECT_EQ(loadedLines, 1);
}

}  // namespace
}  // namespace foundation_test
