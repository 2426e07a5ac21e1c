/*
 * Keeps images on the CPU and hands them to OpenGL when they are bound. Writes to a Texture2D
 * change its bytes; a dirty flag set by Apply(), Reinitialize() or LoadImage() makes the next
 * Bind() upload them. A RenderTexture makes its GL objects on first use through EnsureGpu(), is
 * drawn into after BindAsTarget(), and is resolved, if multisampled, before it is sampled or read.
 * The active target and the pool of temporary targets are process-wide state, emptied by a
 * shutdown hook. Without GL, ReadPixels copies from the target's CPU buffer instead.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "engine/base/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/png.h"

namespace engine {

namespace detail {
// Owns the GL texture of a Texture2D. Bind() replaces the whole object when the name is no longer
// Valid(), and the destructor then skips the delete call for that stale name.
struct TextureGpu {
  GlName tex;
  ~TextureGpu() {
    if (tex.Valid()) glDeleteTextures(1, &tex.name);
  }
};
// `fbo` holds the texture that is sampled. A multisampled target draws into `msFbo` (colour and
// depth renderbuffers with `samples` samples) and is resolved into `fbo` on its way to being read;
// a single-sampled one draws into `fbo` itself, with `depth` attached there.
struct RenderTargetGpu {
  GlName fbo, color, depth;
  GlName msFbo, msColor;
  // The count really used, after capping to GL_MAX_SAMPLES, so it can be lower than the target's
  // antiAliasing_.
  int samples = 1;
  bool unresolved = false;  // drawn into since the last resolve
  ~RenderTargetGpu() {
    if (fbo.Valid()) glDeleteFramebuffers(1, &fbo.name);
    if (color.Valid()) glDeleteTextures(1, &color.name);
    if (depth.Valid()) glDeleteRenderbuffers(1, &depth.name);
    if (msFbo.Valid()) glDeleteFramebuffers(1, &msFbo.name);
    if (msColor.Valid()) glDeleteRenderbuffers(1, &msColor.name);
  }
};
}  // namespace detail

std::ostream& operator<<(std::ostream& os, Color32 c) {
  // The casts matter: a uint8_t would be streamed as a character, not as a number.
  return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

int BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGBA32: return 4;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::Alpha8: return 1;
  }
  // Reached just for a value outside the enum; the switch has no default.
  return 4;
}

namespace {

// Sets the parameters of whatever texture is bound to `target` on the active unit, so bind first.
// Without mips the minifying filter must not be a mipmap one, or GL treats the single-level
// texture as incomplete; Trilinear then acts like Bilinear.
void ApplySampler(GLenum target, FilterMode filter, TextureWrapMode wrap, bool mips) {
  GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mips) min = filter == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                  : filter == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
  GLint w = wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
}

// Holds a strong reference, so the active target stays alive even if its other owners let go.
std::shared_ptr<RenderTexture>& ActiveTarget() {
  static std::shared_ptr<RenderTexture> active;
  return active;
}

// The pool keeps its reference while a target is handed out, which lets ReleaseTemporary find the
// entry again by pointer.
struct PoolEntry {
  std::shared_ptr<RenderTexture> target;
  bool inUse = false;
};
std::vector<PoolEntry>& Pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}

// Run as a shutdown hook. Without it these statics would hold their targets until static
// destruction at program exit.
void ReleaseRenderCaches() {
  Pool().clear();
  ActiveTarget().reset();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
Texture::~Texture() = default;

void Texture::SetFilterMode(FilterMode f) {
  filter_ = f;
  samplerDirty_ = true;
}
void Texture::SetWrapMode(TextureWrapMode w) {
  wrap_ = w;
  samplerDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
  Reinitialize(width, height, format, mipChain);
}
// Defined here because the unique_ptr member needs the complete TextureGpu, which the header does
// not have.
Texture2D::~Texture2D() = default;

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  width_ = std::clamp(width, 1, 16384);
  height_ = std::clamp(height, 1, 16384);
  format_ = format;
  mipChain_ = mipChain;
  // Sets the size rule the pixel methods index by: width * height * bytes per pixel, rows without
  // padding. 100 x 50 in RGB24 gives 15000 bytes.
  pixels_.assign(static_cast<size_t>(width_) * height_ * BytesPerPixel(format_), 0);
  dirty_ = true;
  samplerDirty_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows follow each other from the bottom. In a 4-wide RGB24 texture, pixel (1, 2) starts at byte
  // (2 * 4 + 1) * 3 = 27.
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * BytesPerPixel(format_);
  switch (format_) {
    case TextureFormat::RGBA32: return Color::FromBytes(p[0], p[1], p[2], p[3]);
    case TextureFormat::RGB24: return Color::FromBytes(p[0], p[1], p[2]);
    case TextureFormat::Alpha8: return Color::FromBytes(255, 255, 255, p[0]);
  }
  return {};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  // Writes outside the texture are dropped, whereas GetPixel clamps to the edge; clamping here
  // would smear stray writes along the border.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Color32 q = Color32::From(c);
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * BytesPerPixel(format_);
  switch (format_) {
    case TextureFormat::RGBA32: p[0] = q.r; p[1] = q.g; p[2] = q.b; p[3] = q.a; break;
    case TextureFormat::RGB24: p[0] = q.r; p[1] = q.g; p[2] = q.b; break;
    // Alpha8 keeps just the alpha, so the colour passed in is lost and reads back as white.
    case TextureFormat::Alpha8: p[0] = q.a; break;
  }
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out(static_cast<size_t>(width_) * height_);
  int bpp = BytesPerPixel(format_);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = pixels_.data() + i * bpp;
    if (format_ == TextureFormat::RGBA32) out[i] = {p[0], p[1], p[2], p[3]};
    else if (format_ == TextureFormat::RGB24) out[i] = {p[0], p[1], p[2], 255};
    else out[i] = {255, 255, 255, p[0]};
  }
  return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
  // Checked before anything is written, so a span of the wrong size leaves the texture as it was.
  // On success the bytes still need Apply() to reach the GPU.
  if (pixels.size() != static_cast<size_t>(width_) * height_) {
    Log::Error("Texture '" + name_ + "': SetPixels32 needs " + std::to_string(width_ * height_) + " pixels, got " +
               std::to_string(pixels.size()));
    return false;
  }
  int bpp = BytesPerPixel(format_);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint8_t* p = pixels_.data() + i * bpp;
    const Color32& c = pixels[i];
    if (format_ == TextureFormat::RGBA32) { p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; }
    else if (format_ == TextureFormat::RGB24) { p[0] = c.r; p[1] = c.g; p[2] = c.b; }
    else p[0] = c.a;
  }
  return true;
}

void Texture2D::Apply(bool updateMipmaps, bool) {
  (void)updateMipmaps;
  // Nothing is uploaded here, so this needs no GL context; Bind() does the work and clears the
  // flag.
  dirty_ = true;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool) {
  int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  auto active = RenderTexture::Active();
  int tw = 0, th = 0;
  TargetPixelSize(active.get(), tw, th);
  // Clip against the source target and this texture.
  int x0 = std::max({sx, 0, sx - destX}), y0 = std::max({sy, 0, sy - destY});
  int x1 = std::min({sx + w, tw, sx + (width_ - destX)}), y1 = std::min({sy + h, th, sy + (height_ - destY)});
  // Also catches a target size of 0 x 0, which TargetPixelSize gives when there is neither a
  // target nor a device.
  if (x1 <= x0 || y1 <= y0) return;
  int cw = x1 - x0, ch = y1 - y0;
  std::vector<Color32> rgba(static_cast<size_t>(cw) * ch);
  if (GraphicsDevice::HasGL()) {
    if (active) {
      // Resolves a multisampled target first; glReadPixels cannot read from a multisampled
      // framebuffer.
      active->BindForReading();
    } else {
      detail::BindScreenForReading();
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else if (active) {
    const auto& cpu = active->CpuPixels();
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) rgba[static_cast<size_t>(y) * cw + x] = cpu[static_cast<size_t>(y0 + y) * tw + x0 + x];
  } else {
    // The screen has no CPU buffer on the null backend, so it reads as opaque black.
    std::fill(rgba.begin(), rgba.end(), Color32{0, 0, 0, 255});
  }
  int bpp = BytesPerPixel(format_);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      const Color32& c = rgba[static_cast<size_t>(y) * cw + x];
      // Shifts the clipped corner by the same amount on the destination side. In the example
      // above, source column 0 lands in column 0 - (-2) + 0 = 2, because the two columns left of
      // the target were cut off.
      uint8_t* p = pixels_.data() + (static_cast<size_t>(y0 - sy + destY + y) * width_ + (x0 - sx + destX + x)) * bpp;
      if (format_ == TextureFormat::RGBA32) { p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; }
      else if (format_ == TextureFormat::RGB24) { p[0] = c.r; p[1] = c.g; p[2] = c.b; }
      else p[0] = c.a;
    }
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, bool) {
  // Decoded bottom row first, the texture's own layout, so the pixels move in without a copy.
  PngDecodeResult decoded = DecodePng(bytes, PngRowOrder::BottomFirst);
  // Members are assigned after this test, which is what keeps the old picture intact on a bad
  // image.
  if (!decoded) {
    Log::Error("Texture '" + name_ + "': cannot load image: " + decoded.error);
    return false;
  }
  width_ = decoded.image.width;
  height_ = decoded.image.height;
  format_ = TextureFormat::RGBA32;
  pixels_ = std::move(decoded.image.pixels);
  // Marked for upload here, so a loaded image needs no Apply().
  dirty_ = true;
  samplerDirty_ = true;
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  // Alpha8 is widened to four channels. For the other formats the count equals BytesPerPixel,
  // which is what lets whole rows be copied with memcpy below.
  int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
  std::vector<uint8_t> top(static_cast<size_t>(width_) * height_ * channels);
  size_t row = static_cast<size_t>(width_) * channels;
  for (int y = 0; y < height_; ++y) {
    // Flips the rows for PNG: with height 3, stored row 0 goes to output row 2.
    uint8_t* dst = top.data() + row * (height_ - 1 - y);
    if (format_ == TextureFormat::Alpha8) {
      for (int x = 0; x < width_; ++x) {
        dst[x * 4] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
        dst[x * 4 + 3] = pixels_[static_cast<size_t>(y) * width_ + x];
      }
    } else {
      std::memcpy(dst, pixels_.data() + row * y, row);
    }
  }
  return EncodePng(top, width_, height_, channels);
}

bool Texture2D::Bind(int unit) {
  if (!GraphicsDevice::HasGL()) return false;
  glActiveTexture(GL_TEXTURE0 + unit);
  // Covers both the first use and a name that is no longer Valid(). The new GL texture is empty,
  // so both flags are raised to send pixels and sampler settings again.
  if (!gpu_ || !gpu_->tex.Valid()) {
    gpu_ = std::make_unique<detail::TextureGpu>();
    glGenTextures(1, &gpu_->tex.name);
    gpu_->tex.generation = GraphicsDevice::Generation();
    dirty_ = samplerDirty_ = true;
  }
  glBindTexture(GL_TEXTURE_2D, gpu_->tex.name);
  if (dirty_) {
    // GL assumes rows start on 4-byte boundaries by default. A 3-wide RGB24 row is 9 bytes, and GL
    // would step 12, shearing the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint internal = format_ == TextureFormat::RGBA32 ? GL_RGBA8 : format_ == TextureFormat::RGB24 ? GL_RGB8 : GL_R8;
    GLenum fmt = format_ == TextureFormat::RGBA32 ? GL_RGBA : format_ == TextureFormat::RGB24 ? GL_RGB : GL_RED;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, fmt, GL_UNSIGNED_BYTE, pixels_.data());
    if (format_ == TextureFormat::Alpha8) {
      // Sampled as (1, 1, 1, a) so one shader path serves colour and alpha textures.
      GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    // Must follow the upload, since the smaller levels are computed from level 0.
    if (mipChain_) glGenerateMipmap(GL_TEXTURE_2D);
    dirty_ = false;
    samplerDirty_ = true;
  }
  if (samplerDirty_) {
    ApplySampler(GL_TEXTURE_2D, filter_, wrap_, mipChain_);
    samplerDirty_ = false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing)
    : depthBits_(depthBits), antiAliasing_(std::max(antiAliasing, 1)) {
  width_ = std::clamp(width, 1, 16384);
  height_ = std::clamp(height, 1, 16384);
  // No GL object is made yet; the constructor works without a context and EnsureGpu() does the
  // rest at first use.
  detail::AddShutdownHook(ReleaseRenderCaches);
}

void RenderTexture::SetAntiAliasing(int samples) {
  samples = std::max(samples, 1);
  // Compares requested counts, not capped ones. Asking again for the same number keeps the GL
  // objects and the picture in them.
  if (samples == antiAliasing_) return;
  antiAliasing_ = samples;
  gpu_.reset();  // made again, with the new sample count, at the next use
}
RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::Active() { return ActiveTarget(); }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) {
  // Stored before binding and also without GL, because ReadPixels looks up the active target on
  // the null backend too.
  ActiveTarget() = std::move(target);
  if (GraphicsDevice::HasGL()) {
    if (ActiveTarget()) ActiveTarget()->BindAsTarget();
    else detail::BindScreenTarget();
  }
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits, int antiAliasing) {
  // Clamped the same way as in the constructor, or the comparison with a pooled target's
  // descriptor would miss: a request for 0 x 0 must match the 1 x 1 target it made.
  RenderTextureDescriptor want{std::clamp(width, 1, 16384), std::clamp(height, 1, 16384), depthBits,
                               std::max(antiAliasing, 1)};
  for (auto& e : Pool()) {
    if (!e.inUse && e.target->Descriptor() == want) {
      e.inUse = true;
      // A reused target is not cleared and keeps its old picture, filter and wrap mode; the caller
      // has to overwrite or clear it.
      return e.target;
    }
  }
  auto rt = std::make_shared<RenderTexture>(width, height, depthBits, want.antiAliasing);
  rt->SetName("TempBuffer " + std::to_string(Pool().size()));
  Pool().push_back({rt, true});
  return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& target) {
  if (!target) return;
  for (auto& e : Pool())
    if (e.target == target) e.inUse = false;
  // A free target must not stay active, or later draws would land in a picture that GetTemporary
  // may hand to someone else.
  if (ActiveTarget() == target) SetActive(nullptr);
  // Keep the pool small: drop free targets beyond a handful.
  int free = 0;
  auto& pool = Pool();
  for (auto it = pool.begin(); it != pool.end();) {
    // Counts free entries from the front and erases from the ninth on. Entries in use are not
    // counted, and an erased target lives on while a caller still holds it.
    if (!it->inUse && ++free > 8) it = pool.erase(it);
    else ++it;
  }
}

int RenderTexture::PooledFreeCount() {
  int n = 0;
  for (const auto& e : Pool()) n += e.inUse ? 0 : 1;
  return n;
}

std::vector<Color32>& RenderTexture::CpuPixels() {
  if (cpu_.empty()) cpu_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
  return cpu_;
}

// Makes the GL objects unless valid ones exist. Framebuffer errors are logged but do not change
// the result: false means there is no GL.
bool RenderTexture::EnsureGpu() {
  if (!GraphicsDevice::HasGL()) return false;
  if (gpu_ && gpu_->fbo.Valid()) return true;
  GLint previous = 0;
  // Remembered because the setup binds its own framebuffers. Restoring it at the end keeps a
  // target first made in the middle of a pass from redirecting the caller's draws.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  gpu_ = std::make_unique<detail::RenderTargetGpu>();
  auto& g = *gpu_;
  const uint32_t gen = GraphicsDevice::Generation();
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With 16 samples asked for and a limit of 8 this gives 8. The inner max keeps the upper bound
  // at 1 or more, as std::clamp requires.
  g.samples = std::clamp(antiAliasing_, 1, std::max(maxSamples, 1));

  glGenTextures(1, &g.color.name);
  g.color.generation = gen;
  glBindTexture(GL_TEXTURE_2D, g.color.name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampler(GL_TEXTURE_2D, filter_, wrap_, false);
  samplerDirty_ = false;
  auto makeRenderbuffer = [&](detail::GlName& rb, GLenum format) {
    glGenRenderbuffers(1, &rb.name);
    rb.generation = gen;
    glBindRenderbuffer(GL_RENDERBUFFER, rb.name);
    // Colour and depth use the same sample count, without which the framebuffer would be
    // incomplete. Zero samples asks for plain single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples > 1 ? g.samples : 0, format, width_, height_);
  };
  auto check = [&](const char* which) {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("RenderTexture '" + name_ + "': " + which + "framebuffer incomplete");
  };
  glGenFramebuffers(1, &g.fbo.name);
  g.fbo.generation = gen;
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo.name);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color.name, 0);
  if (g.samples > 1) {
    // The check looks at the framebuffer bound now, so it has to run before msFbo takes its place.
    check("resolve ");
    glGenFramebuffers(1, &g.msFbo.name);
    g.msFbo.generation = gen;
    glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo.name);
    makeRenderbuffer(g.msColor, GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.msColor.name);
  }
  // The depth buffer belongs to the framebuffer that is drawn into.
  if (depthBits_ > 0) {
    // Any positive depthBits_ gets this one format, with a stencil part; 16 and 24 give the same
    // buffer.
    makeRenderbuffer(g.depth, GL_DEPTH24_STENCIL8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth.name);
  }
  check(g.samples > 1 ? "multisampled " : "");
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

// Copies the multisampled picture into the texture. Callers run EnsureGpu() first, as gpu_ is used
// without a test.
void RenderTexture::Resolve() {
  auto& g = *gpu_;
  if (g.samples <= 1 || !g.unresolved) return;
  GLint draw = 0, read = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // The scissor test also clips blits; left on, it would resolve just part of the picture.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msFbo.name);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.fbo.name);
  // Source and destination are the same size, as a multisampled blit requires. Depth is not
  // copied.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  if (scissor) glEnable(GL_SCISSOR_TEST);
  g.unresolved = false;
}

bool RenderTexture::BindAsTarget() {
  if (!EnsureGpu()) return false;
  auto& g = *gpu_;
  if (g.samples > 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo.name);
    // Set on binding, not on drawing. After a resolve clears it, call BindAsTarget() again before
    // drawing more, or the next read will not pick up the new drawing.
    g.unresolved = true;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo.name);
  }
  return true;
}

bool RenderTexture::BindForReading() {
  if (!EnsureGpu()) return false;
  Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->fbo.name);
  return true;
}

bool RenderTexture::Bind(int unit) {
  if (!EnsureGpu()) return false;
  Resolve();
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, gpu_->color.name);
  // EnsureGpu() already applied the settings to a new texture, so this handles filter or wrap
  // changes made later.
  if (samplerDirty_) {
    ApplySampler(GL_TEXTURE_2D, filter_, wrap_, false);
    samplerDirty_ = false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  // Reads the member because the parameter has been moved from. The name is copied once; renaming
  // the texture later does not rename the sprite.
  if (s->texture_) s->name_ = s->texture_->Name();
  return s;
}

Rect Sprite::UvRect() const {
  if (!texture_ || texture_->Width() <= 0 || texture_->Height() <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
  // A rectangle (64, 32, 128, 64) on a 256 x 128 texture becomes (0.25, 0.25, 0.5, 0.5).
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

void TargetPixelSize(const RenderTexture* target, int& width, int& height) {
  width = height = 0;
  if (target != nullptr) {
    width = target->Width();
    height = target->Height();
  } else if (auto* dev = GraphicsDevice::Current()) {
    width = dev->PixelWidth();
    height = dev->PixelHeight();
  }
}

}  // namespace engine
