// The picture of the finished slime: the play session's capture camera draws the slime into a
// render texture once; the pixels are read back, written as PNG to the persistent data folder's
// "/capturedImage.png" (replacing an earlier one) and shown on the target image.
#pragma once

#include <filesystem>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

class GameSlimeManager;

class CaptureScreenShot : public engine::Component {
 public:
  // Taken from the play session on the first frame.
  engine::Ref<engine::Camera> captureCamera;
  // Scene data: the capture camera's target, and where the picture is shown.
  engine::RenderTexturePtr renderTexture;
  engine::Ref<engine::Image> targetImage;
  engine::Ref<::GameSlimeManager> GameSlimeManager;

  // Renders, saves and shows the picture. When the file cannot be written, an error names it and
  // the picture is shown all the same.
  void CaptureAndApply();

  // The screenshot file: the persistent data folder + "/capturedImage.png".
  static std::filesystem::path FilePath();

 protected:
  void Start() override;
};
