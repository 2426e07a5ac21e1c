/*
 * Loads the placeholder scene into an engine on a manual clock, runs three frames and checks its
 * spinner, camera, log line and rotation.
 */
#include <gtest/gtest.h>

#include "content/placeholder/placeholder_scene.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"

namespace {

TEST(PlaceholderScene, LoadsAndRuns) {
  engine::Log::SetConsole(false);
  // The log is shared, so an earlier entry could otherwise satisfy the check for the running
  // message.
  engine::Log::ClearEntries();
  RegisterPlaceholderScene();
  engine::Engine e(std::make_unique<engine::ManualClock>());
  ASSERT_TRUE(engine::SceneManager::LoadScene(kPlaceholderScene));
  // Loading only requests the scene; the spinner can be found only after stepping.
  e.Step(3, 0.5);
  auto* spinner = engine::FindObjectOfType<PlaceholderSpinner>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_NE(engine::Camera::Main(), nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Placeholder");
  EXPECT_TRUE(engine::Log::Contains("Placeholder scene running", engine::LogLevel::Info));
  // Built at the end of frame 1; it turns in frames 2 and 3 (0.5 s each, 45 degrees a second).
  engine::Quaternion built = engine::Quaternion::Euler(25, 30, 0);
  EXPECT_NEAR(engine::Quaternion::Angle(built, spinner->GetTransform()->Rotation()), 45.0f, 0.05f);
}

}  // namespace
