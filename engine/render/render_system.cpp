#include "engine/render/render_system.h"

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"

namespace engine {

void RenderSystem::OnRender() {
  auto* dev = GraphicsDevice::Current();
  if (!dev) return;
  dev->RefreshSize();
  auto cameras = Camera::AllCameras();
  // A frame without cameras shows black rather than whatever the buffer held.
  if (cameras.empty()) Graphics::ClearTarget(nullptr, Color::Black());
  for (Camera* camera : cameras) {
    // One camera failing (a renderer throwing) must not stop the others or the frame.
    try {
      camera->Render();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  ++frames_;
  if (present_) dev->Present();
}

}  // namespace engine
