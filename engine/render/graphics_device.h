// The graphics device: one window (or off-screen surface) with an OpenGL 3.3 core context, or a
// null backend that draws nothing and only records what it was asked to draw.
//
// The backend is chosen once, at start-up, by the program (never by game code):
//  - Window: a resizable, high-DPI aware SDL window, portrait 540 x 960 points by default.
//  - Offscreen: SDL's "offscreen" video driver with Mesa's software GL; needs no display, so
//    headless runs and rendering tests use it.
//  - Null: no SDL video and no GL at all; meshes, textures and draws are kept on the CPU side and
//    every draw is recorded (DrawCalls()) so unit tests can check what would have been drawn.
//
// All calls are main-thread only. Sizes are in drawable pixels (which differ from window points on
// a high-DPI display); screen coordinates across the engine have their origin at the bottom-left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class RenderTexture;
namespace detail {
void BindScreenTarget();
void BindScreenForReading();
}  // namespace detail

enum class GraphicsBackend : uint8_t { Window, Offscreen, Null };

std::string_view ToString(GraphicsBackend backend);

struct GraphicsOptions {
  GraphicsBackend backend = GraphicsBackend::Window;
  int width = 540;   // window size in points (portrait 9:16)
  int height = 960;
  std::string title = "Squish";
  bool vsync = true;
  // Window backend: an SDL video driver to use instead of SDL's own choice (e.g. "x11"). SDL's
  // "dummy" driver has no GL at all, which is how the failure path is tested.
  std::string videoDriver;
  // When the GL context cannot be made, fall back to the null backend instead of failing.
  bool fallbackToNull = false;
  // Samples per pixel of the screen (window or off-screen surface), so edges come out smooth; 1
  // for none; capped at what the GL offers.
  int antiAliasing = 4;
};

// Outcome of GraphicsDevice::Initialize: on failure `error` says why and nothing is left open.
struct GraphicsInitResult {
  bool ok = false;
  GraphicsBackend backend = GraphicsBackend::Null;  // the backend actually in use
  std::string error;
  explicit operator bool() const { return ok; }
};

// What a draw would have done; kept for every backend (tests mostly read it on the null one).
struct DrawCallRecord {
  enum class Kind : uint8_t { Clear, Mesh, MeshInstanced, Quads, Blit };
  Kind kind = Kind::Mesh;
  std::string shader;       // shader name ("" for clears and blits)
  std::string mesh;         // mesh name, when there is one
  int subMesh = 0;
  int instanceCount = 1;    // instances (MeshInstanced) or quads (Quads)
  int indexCount = 0;
  bool toRenderTexture = false;
};

class GraphicsDevice {
 public:
  // Opens the device. Calling it while a device is open closes that one first.
  static GraphicsInitResult Initialize(const GraphicsOptions& options);
  static void Shutdown();
  // The open device, or nullptr.
  static GraphicsDevice* Current();
  // True when draws go to GL: a GL context is current (Window or Offscreen backend) and drawing
  // is on.
  static bool HasGL();
  // True when a GL context is current, drawing or not: GPU objects may be made and deleted.
  static bool HasContext();

  GraphicsBackend Backend() const { return backend_; }
  // Drawable size in pixels (the default render target). On the null backend: the requested size.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  // Window size in points (what SDL reports for mouse positions).
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }
  // Pixels per point (1 on a normal display, 2 on a typical high-DPI one).
  float DeviceScale() const;
  // Re-reads the drawable size after the window was resized. Returns true when it changed.
  bool RefreshSize();
  // Null backend only: pretend the screen has this many pixels.
  void SetNullSize(int width, int height);

  SDL_Window* Window() const { return window_; }
  std::string_view Renderer() const { return rendererName_; }
  // Samples per pixel the screen really has (1 on the null backend or without anti-aliasing). With
  // more than one, draws meant for the screen go to a multisampled frame of the device's own,
  // resolved onto the window's surface when the frame is presented or the screen is read.
  int Samples() const { return samples_; }

  // Drawing off: a GL device stands in for the null backend while its context stays open, so a
  // run can draw only the frames it keeps (a headless run that saves a few pictures). Draws are
  // still recorded, nothing reaches GL, and Present() neither reads back nor shows anything. GPU
  // copies of meshes and textures catch up at the first draw after drawing is back on. On by
  // default; the null backend never draws.
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }

  // Ends a frame: shows it (Window backend), counts it and starts a fresh draw-call record.
  void Present();
  // When on, Present() first reads the finished frame back (RGBA, bottom row first) so that it can
  // still be saved after it was shown (the screenshot option). Off by default: it costs a read-back.
  // A frame presented while drawing is off keeps the frame kept before.
  void SetKeepLastFrame(bool on) { keepLastFrame_ = on; }
  bool KeepLastFrame() const { return keepLastFrame_; }
  // The frame kept by the last Present(); empty when none was kept.
  const std::vector<uint8_t>& LastFramePixels() const { return lastFrame_; }
  int LastFrameWidth() const { return lastFrameWidth_; }
  int LastFrameHeight() const { return lastFrameHeight_; }
  uint64_t FrameIndex() const { return frameIndex_; }
  // Bumped each time a device opens, so GPU objects made by an earlier device are not reused.
  static uint32_t Generation();

  const std::vector<DrawCallRecord>& DrawCalls() const { return drawCalls_; }
  const std::vector<DrawCallRecord>& LastFrameDrawCalls() const { return lastFrameDrawCalls_; }
  void Record(DrawCallRecord record);
  void ClearDrawCalls() { drawCalls_.clear(); }

  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

 private:
  friend void detail::BindScreenTarget();
  friend void detail::BindScreenForReading();
  GraphicsDevice() = default;
  // Binds the framebuffer that draws for the screen go to.
  void BindFrame();
  // Resolves the multisampled frame onto the window's surface (framebuffer 0).
  void ShowFrame();

  GraphicsBackend backend_ = GraphicsBackend::Null;
  std::shared_ptr<RenderTexture> frame_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int pixelWidth_ = 0, pixelHeight_ = 0, windowWidth_ = 0, windowHeight_ = 0;
  uint64_t frameIndex_ = 0;
  int samples_ = 1;
  bool drawing_ = true;
  bool keepLastFrame_ = false;
  std::vector<uint8_t> lastFrame_;
  int lastFrameWidth_ = 0, lastFrameHeight_ = 0;
  std::string rendererName_;
  std::vector<DrawCallRecord> drawCalls_;
  std::vector<DrawCallRecord> lastFrameDrawCalls_;
};

}  // namespace engine
