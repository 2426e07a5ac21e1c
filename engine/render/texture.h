// Textures, sprites and render textures.
//
// A Texture2D keeps its pixels on the CPU side (so it can be read, encoded and used by the null
// backend); Apply() sends them to the GPU. Pixel rows are stored bottom row first, as the GPU and
// ReadPixels see them; PNG files are top row first and are flipped on the way in and out.
//
// A RenderTexture is a GPU colour target (with an optional depth buffer). The active render target
// (RenderTexture::Active()) is where cameras without a target of their own draw and what
// Texture2D::ReadPixels reads; none means the screen. On the null backend a render texture keeps a
// CPU colour buffer instead, so clears, blits and read-backs still work without GL.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/gl_fwd.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static constexpr Color32 From(Color c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Color ToColor() const { return Color::FromBytes(r, g, b, a); }
};
std::ostream& operator<<(std::ostream& os, Color32 c);

enum class TextureFormat : uint8_t { RGBA32, RGB24, Alpha8 };
enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrapMode : uint8_t { Repeat, Clamp };
int BytesPerPixel(TextureFormat format);

class Texture {
 public:
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  FilterMode GetFilterMode() const { return filter_; }
  void SetFilterMode(FilterMode f);
  TextureWrapMode WrapMode() const { return wrap_; }
  void SetWrapMode(TextureWrapMode w);

  // Render module: binds the texture to a texture unit (uploading pending pixels). False without GL.
  virtual bool Bind(int unit) = 0;

 protected:
  Texture() = default;
  std::string name_;
  int width_ = 0, height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  bool samplerDirty_ = true;
};

class Texture2D final : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
  ~Texture2D() override;

  TextureFormat Format() const { return format_; }
  bool MipChain() const { return mipChain_; }
  // Resizes (contents become transparent black). Sizes below 1 are raised to 1.
  void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  void Reinitialize(int width, int height) { Reinitialize(width, height, format_, mipChain_); }

  Color GetPixel(int x, int y) const;  // coordinates clamp to the edge
  void SetPixel(int x, int y, Color c);
  std::vector<Color32> GetPixels32() const;
  // Sets every pixel (size must be Width() x Height(), bottom row first); false otherwise.
  bool SetPixels32(std::span<const Color32> pixels);
  // Raw bytes in the texture's format, bottom row first.
  std::span<const uint8_t> RawData() const { return pixels_; }
  std::span<uint8_t> RawData() { return pixels_; }

  // Marks the CPU pixels for upload at the next use on the GPU.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // Copies the rectangle `source` (pixels, bottom-left origin) of the active render target (or the
  // screen) to (destX, destY) of this texture. Parts outside either side are skipped. Call Apply()
  // afterwards to use the result on the GPU.
  void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

  // Replaces size, format (RGBA32) and pixels with a decoded PNG; on a bad image logs the reason,
  // leaves the texture unchanged and returns false.
  bool LoadImage(std::span<const uint8_t> bytes, bool markNonReadable = false);
  // PNG of the pixels (RGBA, or grey for Alpha8 stored as the alpha channel of white).
  std::vector<uint8_t> EncodeToPNG() const;

  bool Bind(int unit) override;

 private:
  TextureFormat format_ = TextureFormat::RGBA32;
  bool mipChain_ = false;
  std::vector<uint8_t> pixels_;
  bool dirty_ = true;
  std::unique_ptr<detail::TextureGpu> gpu_;
};

using TexturePtr = std::shared_ptr<Texture>;
using Texture2DPtr = std::shared_ptr<Texture2D>;

struct RenderTextureDescriptor {
  int width = 0, height = 0;
  int depthBits = 24;    // 0 for none
  int antiAliasing = 1;  // samples per pixel; 1 for none
  bool operator==(const RenderTextureDescriptor&) const = default;
};

// A target that cameras and blits draw into, sampled like any texture afterwards.
//
// Anti-aliasing: with more than one sample per pixel the target is drawn multisampled and resolved
// into its texture when it is next sampled, blitted from or read back. Samples are capped at what
// the GL offers; the null backend ignores them.
class RenderTexture final : public Texture, public std::enable_shared_from_this<RenderTexture> {
 public:
  // What a target made with the constructor draws with: smooth edges for a camera's picture.
  static constexpr int kDefaultAntiAliasing = 4;

  RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = kDefaultAntiAliasing);
  ~RenderTexture() override;

  int DepthBits() const { return depthBits_; }
  int AntiAliasing() const { return antiAliasing_; }
  // Samples per pixel (below 1 counts as 1); takes effect at the next draw into the target, which
  // then starts out empty.
  void SetAntiAliasing(int samples);
  RenderTextureDescriptor Descriptor() const { return {width_, height_, depthBits_, antiAliasing_}; }

  // The target that cameras without a target of their own draw into and ReadPixels reads; nullptr
  // is the screen.
  static std::shared_ptr<RenderTexture> Active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

  // A pooled target of this size; give it back with ReleaseTemporary. A released target may be
  // handed out again by a later GetTemporary of the same size. Temporary targets serve copies and
  // passes over whole pictures, so they take one sample per pixel unless asked for more.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                     int antiAliasing = 1);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& target);
  // Targets in the pool that are not handed out (tests).
  static int PooledFreeCount();

  bool Bind(int unit) override;
  // Makes this the GL framebuffer to draw into (and to read from); false without GL.
  bool BindAsTarget();
  // Makes the finished picture (resolved, when multisampled) the GL framebuffer that reads come
  // from, leaving the draw framebuffer as it was; false without GL.
  bool BindForReading();
  // Null backend: the CPU colour buffer (RGBA, bottom row first), made on first use.
  std::vector<Color32>& CpuPixels();

 private:
  bool EnsureGpu();
  void Resolve();

  int depthBits_ = 24;
  int antiAliasing_ = 1;
  std::vector<Color32> cpu_;
  std::unique_ptr<detail::RenderTargetGpu> gpu_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// A rectangle of a texture with a pivot.
class Sprite {
 public:
  // `rect` is in texture pixels (bottom-left origin); `pivot` is relative to the rectangle
  // ((0, 0) bottom-left, (0.5, 0.5) centre).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  Rect GetRect() const { return rect_; }
  Vector2 Pivot() const { return pivot_; }            // relative, 0..1
  Vector2 PivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle in texture coordinates (0..1), for drawing.
  Rect UvRect() const;

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
};

using SpritePtr = std::shared_ptr<Sprite>;

// Pixel size of `target`, or of the screen when it is null (0 x 0 without a graphics device).
void TargetPixelSize(const RenderTexture* target, int& width, int& height);

}  // namespace engine
