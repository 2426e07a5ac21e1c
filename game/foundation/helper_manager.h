// The player record's cache and save, and the game's scene load.
//
// The record is loaded (or created with its defaults and stored at once) on the first read of
// DataPlayer() and then lives as long as the engine (in the game, until the process ends); changes
// reach the store only at Save(). The cache is the engine's (engine::Engine::Local), so each engine
// starts with an empty one. Main thread, with an engine.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "game/foundation/data_player.h"

namespace engine {
class Canvas;
class RectTransform;
class ScrollRect;
}  // namespace engine

class HelperManager {
 public:
  HelperManager() = delete;

  // The cached record, loaded or created first when the cache is empty. Never null.
  static std::shared_ptr<::DataPlayer> DataPlayer();
  // Replaces the cached record without storing it.
  static void SetDataPlayer(std::shared_ptr<::DataPlayer> value);
  // Stores the cached record under ScStatic::PLAYERDATA.
  static void Save();

  // Width and height of the canvas's own rectangle.
  static engine::Vector2 GetSizeOfCanvas(engine::Canvas* canvas);
  // The world position through the main camera to a screen point, then to a local point of the
  // canvas's rectangle. (0, 0) without a main camera.
  static engine::Vector2 ConvertWorldToCanvasPoint(engine::Canvas* canvas, engine::Vector3 worldPosition);
  // Moves a scroll view's content so that `child` sits at the viewport's origin along one axis
  // (x with horizontalView, else y; the other axis keeps the content's place): tweened over
  // `duration` seconds of scaled time (the content's running tweens are killed first), or at once
  // when `_immediately` is set or the content is inactive. The scroll positions are kept in 0 to 1.
  static void BringChildIntoView(engine::RectTransform* child, engine::RectTransform* contentPanel,
                                 engine::RectTransform* viewport, engine::ScrollRect* scrollRect,
                                 bool horizontalView = true, bool _immediately = false, float duration = 0.5f);

  static void OnBackHomeScene() {}
  // Asks the engine to load the scene by name in the given mode.
  static void OnLoadScene(const std::string& scene, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);

  // Empties the cache, as a new process would start (tests of a restart within one engine).
  static void ResetCacheForTests();
};
