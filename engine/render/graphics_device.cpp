#include "engine/render/graphics_device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
std::unique_ptr<GraphicsDevice> g_device;
uint32_t g_generation = 0;
std::vector<void (*)()>& ShutdownHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// SDL video stays up from the first device to the end of the run (restarted only to change the
// driver), and the GL library stays loaded with it: Mesa's driver loses allocations each time it
// is unloaded, and reloading it for every device costs time.
std::string g_videoDriver;
bool g_glLoaded = false;  // the SDL_GL_LoadLibrary below holds the library

// Mesa's DRI driver is loaded with the first context and unloaded with the GL library (a change of
// video driver, above); what it allocated for itself is lost on each unload. Once in, a driver
// stays for the run, as it does while the video is never restarted.
void KeepGLDriversLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(out)->emplace_back(name);
        return 0;
      },
      &drivers);
  // Not from inside the walk, which holds the loader's lock.
  for (const std::string& driver : drivers) (void)dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool StartVideo(GraphicsBackend backend, const std::string& driver, std::string& error) {
  std::string want = backend == GraphicsBackend::Offscreen ? "offscreen" : driver;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (want == g_videoDriver) return true;
    // SDL's video shutdown frees the driver without unloading a GL library that is still held, and
    // the driver's GL data goes with it: let go of ours first.
    if (g_glLoaded) SDL_GL_UnloadLibrary();
    g_glLoaded = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The driver has to be picked before the video subsystem starts.
  if (want.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  else SDL_SetHint(SDL_HINT_VIDEODRIVER, want.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  g_videoDriver = want;
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    error = std::string("OpenGL library: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoDriver.clear();
    return false;
  }
  g_glLoaded = true;
  return true;
}
}  // namespace

namespace detail {
void AddShutdownHook(void (*hook)()) {
  for (auto h : ShutdownHooks())
    if (h == hook) return;
  ShutdownHooks().push_back(hook);
}
}  // namespace detail

std::string_view ToString(GraphicsBackend backend) {
  switch (backend) {
    case GraphicsBackend::Window: return "window";
    case GraphicsBackend::Offscreen: return "offscreen";
    case GraphicsBackend::Null: return "null";
  }
  return "?";
}

GraphicsInitResult GraphicsDevice::Initialize(const GraphicsOptions& options) {
  Shutdown();
  GraphicsInitResult result;
  auto device = std::unique_ptr<GraphicsDevice>(new GraphicsDevice());
  device->windowWidth_ = options.width > 0 ? options.width : 540;
  device->windowHeight_ = options.height > 0 ? options.height : 960;

  auto openNull = [&](std::string why) {
    device->backend_ = GraphicsBackend::Null;
    device->pixelWidth_ = device->windowWidth_;
    device->pixelHeight_ = device->windowHeight_;
    device->rendererName_ = "null";
    ++g_generation;
    g_device = std::move(device);
    result.ok = true;
    result.backend = GraphicsBackend::Null;
    result.error = std::move(why);
    return result;
  };

  if (options.backend == GraphicsBackend::Null) return openNull("");

  auto fail = [&](std::string message) {
    std::string full = "Graphics: cannot open the " + std::string(ToString(options.backend)) +
                       " backend: " + message;
    if (device->context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(device->context_));
    device->context_ = nullptr;
    if (device->window_) SDL_DestroyWindow(device->window_);
    device->window_ = nullptr;
    if (options.fallbackToNull) {
      Log::Warning(full + " (using the null backend)");
      return openNull(full);
    }
    Log::Error(full);
    result.ok = false;
    result.backend = options.backend;
    result.error = full;
    return result;
  };

  if (std::string why; !StartVideo(options.backend, options.videoDriver, why)) return fail(why);

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.backend == GraphicsBackend::Offscreen) flags |= SDL_WINDOW_HIDDEN;
  // The surface itself takes one sample a pixel: anti-aliasing is the device's own frame (below),
  // which works the same on every platform and in the offscreen driver.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  device->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     device->windowWidth_, device->windowHeight_, flags);
  if (device->window_) device->context_ = SDL_GL_CreateContext(device->window_);
  if (!device->window_) return fail(std::string("window: ") + SDL_GetError());
  if (!device->context_) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(device->window_, static_cast<SDL_GLContext>(device->context_)) != 0)
    return fail(std::string("make context current: ") + SDL_GetError());
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  KeepGLDriversLoaded();
  if (options.backend == GraphicsBackend::Window) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

  device->backend_ = options.backend;
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  device->samples_ = std::clamp(options.antiAliasing, 1, std::max(1, static_cast<int>(maxSamples)));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  device->rendererName_ = renderer ? renderer : "";
  ++g_generation;
  GraphicsDevice* raw = device.get();
  g_device = std::move(device);
  raw->RefreshSize();
  Log::Info("Graphics: " + std::string(ToString(raw->backend_)) + " backend, " + raw->rendererName_ + ", " +
            std::to_string(raw->pixelWidth_) + " x " + std::to_string(raw->pixelHeight_) + " pixels" +
            (raw->samples_ > 1 ? ", " + std::to_string(raw->samples_) + " samples a pixel" : std::string()));
  result.ok = true;
  result.backend = raw->backend_;
  return result;
}

GraphicsDevice::~GraphicsDevice() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void GraphicsDevice::Shutdown() {
  if (!g_device) return;
  // Caches of GPU objects (shader programs, pooled render targets) let go while the context lives.
  for (auto hook : ShutdownHooks()) hook();
  g_device->frame_.reset();
  g_device.reset();
  ++g_generation;
}

GraphicsDevice* GraphicsDevice::Current() { return g_device.get(); }

bool GraphicsDevice::HasGL() { return HasContext() && g_device->drawing_; }

bool GraphicsDevice::HasContext() { return g_device && g_device->backend_ != GraphicsBackend::Null; }

uint32_t GraphicsDevice::Generation() { return g_generation; }

float GraphicsDevice::DeviceScale() const {
  return windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.0f;
}

bool GraphicsDevice::RefreshSize() {
  if (!window_) return false;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  bool changed = pw != pixelWidth_ || ph != pixelHeight_;
  pixelWidth_ = pw;
  pixelHeight_ = ph;
  windowWidth_ = ww;
  windowHeight_ = wh;
  return changed;
}

void GraphicsDevice::SetNullSize(int width, int height) {
  if (backend_ != GraphicsBackend::Null) return;
  pixelWidth_ = windowWidth_ = width;
  pixelHeight_ = windowHeight_ = height;
}

void GraphicsDevice::BindFrame() {
  if (samples_ <= 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (!frame_ || frame_->Width() != pixelWidth_ || frame_->Height() != pixelHeight_) {
    frame_ = std::make_shared<RenderTexture>(pixelWidth_, pixelHeight_, 24, samples_);
    frame_->SetName("Screen");
  }
  frame_->BindAsTarget();
}

void GraphicsDevice::ShowFrame() {
  if (!frame_) return;
  GLint draw = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  frame_->BindForReading();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, frame_->Width(), frame_->Height(), 0, 0, frame_->Width(), frame_->Height(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

namespace detail {
void BindScreenTarget() {
  if (GraphicsDevice* dev = GraphicsDevice::Current(); dev && GraphicsDevice::HasGL()) dev->BindFrame();
}
void BindScreenForReading() {
  if (GraphicsDevice* dev = GraphicsDevice::Current(); dev && GraphicsDevice::HasGL()) {
    dev->ShowFrame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
}
}  // namespace detail

void GraphicsDevice::Present() {
  const bool drew = backend_ == GraphicsBackend::Null || drawing_;
  if (drew && backend_ != GraphicsBackend::Null) ShowFrame();
  if (keepLastFrame_ && drew) {
    lastFrameWidth_ = pixelWidth_;
    lastFrameHeight_ = pixelHeight_;
    lastFrame_.assign(static_cast<size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
    if (backend_ != GraphicsBackend::Null) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, lastFrame_.data());
    }
  }
  if (!drew) {
    // Nothing was drawn: the shown picture stays as it was.
  } else if (backend_ == GraphicsBackend::Window && window_) {
    SDL_GL_SwapWindow(window_);
  } else if (backend_ == GraphicsBackend::Offscreen) {
    // Nothing is shown; keep the frame in the back buffer so it can still be read back.
    glFlush();
  }
  ++frameIndex_;
  lastFrameDrawCalls_.swap(drawCalls_);
  drawCalls_.clear();
}

void GraphicsDevice::Record(DrawCallRecord record) {
  // Bounded so a program that never presents cannot grow it forever.
  if (drawCalls_.size() < 100000) drawCalls_.push_back(std::move(record));
}

}  // namespace engine
