/*
 * Takes one picture of the slime and sends it to a file and to an image on screen. Start borrows
 * the session's capture camera; CaptureAndApply switches it on, renders, copies the pixels into a
 * texture of its own, then encodes, saves and shows that copy. The camera's object is switched off
 * again at the end.
 */
#include "game/screens/capture_screen_shot.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "game/play/game_slime_manager.h"

std::filesystem::path CaptureScreenShot::FilePath() {
  return std::filesystem::path(engine::DataPath::Persistent().string() + "/capturedImage.png");
}

void CaptureScreenShot::Start() {
  GameSlimeManager = ::GameSlimeManager::instance();
  if (GameSlimeManager) captureCamera = GameSlimeManager->_captureCam;
}

void CaptureScreenShot::CaptureAndApply() {
  engine::Camera* camera = captureCamera.Get();
  // Covers a session whose camera was not yet set when Start copied it.
  if (camera == nullptr && GameSlimeManager) camera = GameSlimeManager->_captureCam.Get();
  if (camera == nullptr || renderTexture == nullptr) {
    engine::Log::Error("CaptureScreenShot: there is no capture camera or render texture; no picture is taken");
    return;
  }
  camera->GetGameObject()->SetActive(true);
  const int width = renderTexture->Width();
  const int height = renderTexture->Height();
  auto picture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);

  // ReadPixels copies from the active render texture, so this one must stay active until the read
  // is done; Apply then uploads the pixels for drawing.
  engine::RenderTexture::SetActive(renderTexture);
  camera->Render();
  picture->ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  picture->Apply();
  engine::RenderTexture::SetActive(nullptr);

  const std::filesystem::path file = FilePath();
  const std::vector<uint8_t> png = picture->EncodeToPNG();
  // The length is passed explicitly because PNG data contains zero bytes. The view only borrows
  // the buffer, so png must outlive the write.
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (!engine::AtomicWrite(file, bytes)) {
    engine::Log::Error("CaptureScreenShot: the picture could not be saved to " + file.string() +
                       "; it is shown but not kept");
  }

  if (engine::Image* image = targetImage.Get()) {
    image->SetSprite(engine::Sprite::Create(picture, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                                            {0.5f, 0.5f}));
    // Full white removes any tint or transparency the image had, so the picture shows in its own
    // colours.
    image->SetColor(engine::Color(1, 1, 1, 1));
  }
  camera->GetGameObject()->SetActive(false);
}
