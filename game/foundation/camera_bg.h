// Moves a perspective camera back along z, on the first frame, until the whole background object's
// renderer bounds are in view at the current screen size (a later resize is not followed).
#pragma once

#include "engine/core/core.h"

namespace engine {
class Camera;
}

class CameraBg : public engine::Component {
 public:
  // The camera to move; unset: the scene's main camera.
  engine::Ref<engine::Camera> camera;
  // The object whose mesh renderer's bounds must fit in view.
  engine::Ref<engine::GameObject> background;

  // World bounds of the object's mesh (its MeshFilter mesh bounds through its transform), or
  // false when it has no mesh renderer with a mesh.
  static bool RendererBounds(const engine::GameObject* object, engine::Bounds& out);
  // The camera's z that fits bounds of half-size (ex, ey) with a vertical field of view f degrees
  // on a w x h pixel screen: 0.5 - max(ey / tan(f/2), ex / ((w/h) tan(f/2))).
  static float FitDistanceZ(float ex, float ey, float fieldOfView, float w, float h);

 protected:
  void Start() override;
};
