// Fonts (TrueType through SDL2_ttf, glyphs packed into atlas textures) and the Text label.
//
// A Font is a TrueType file; each pixel size gets a face with its own atlas pages (RGBA textures,
// white with the glyph's coverage in alpha) filled as glyphs are first drawn. Labels render at
// their font size times the canvas scale factor, so text stays sharp at any window size.
//
// Labels show their text as plain characters: nothing in it is read as markup. A label whose font
// is missing draws a visible placeholder box per character and logs once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class Font {
 public:
  struct Glyph {
    bool present = false;   // false: the font has no such glyph (drawn as the fallback '?')
    int page = -1;          // atlas page, -1 for an empty glyph (a space)
    engine::Rect uv;        // in the page
    float width = 0, height = 0;  // bitmap size in pixels
    float left = 0, top = 0;      // bitmap offset from the pen: left bearing and top above the baseline
    float advance = 0;
  };
  class Face {
   public:
    ~Face();
    int PixelSize() const { return size_; }
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }   // negative, below the baseline
    float LineHeight() const { return lineSkip_; }
    const Glyph& GetGlyph(char32_t c);
    float Kerning(char32_t a, char32_t b) const;
    const std::vector<Texture2DPtr>& Pages() const { return pages_; }

   private:
    friend class Font;
    Face() = default;
    bool Pack(int w, int h, int& x, int& y);
    void* font_ = nullptr;  // TTF_Font
    int size_ = 0;
    float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<Texture2DPtr> pages_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  };

  // Loads a TrueType file; nullptr (and a logged error) when it cannot be opened.
  static std::shared_ptr<Font> Load(const std::string& path);
  // The friendly default face: assets/fonts/<name>.ttf when present, else the system's Quicksand
  // (Debian's fonts-quicksand), else DejaVu Sans; nullptr when none can be read.
  static std::shared_ptr<Font> Default();
  // The icon font (Debian's fonts-font-awesome), or nullptr.
  static std::shared_ptr<Font> Icons();

  const std::string& Path() const { return path_; }
  // The face at a pixel size (clamped to 4..512); nullptr when the file stopped reading.
  Face* GetFace(int pixelSize);
  ~Font();

 private:
  Font() = default;
  std::string path_;
  std::map<int, std::unique_ptr<Face>> faces_;
};

using FontPtr = std::shared_ptr<Font>;

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

class Text : public Graphic {
 public:
  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const FontPtr& GetFont() const { return font_; }
  void SetFont(FontPtr font) { font_ = std::move(font); }
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  HorizontalWrapMode HorizontalOverflow() const { return wrap_; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { wrap_ = m; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }

  // Width and height of the laid-out text in canvas units (unwrapped width for the preferred width).
  Vector2 PreferredSize();

  void PopulateMesh(UIMesh& mesh) override;
  TexturePtr QuadTexture(size_t quad) const override;

 private:
  struct Line {
    std::u32string chars;
    float width = 0;
  };
  std::vector<Line> Layout(Font::Face* face, float scale, float maxWidth) const;
  float ScaleFactor() const;

  std::string text_;
  FontPtr font_;
  int fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode wrap_ = HorizontalWrapMode::Wrap;
  float lineSpacing_ = 1.0f;
  std::vector<Texture2DPtr> quadPages_;  // atlas page per quad of the last mesh; null = plain white
};

// One glyph rendered by SDL_ttf and trimmed to its covered pixels: `alpha` holds width x height
// coverage values, top row first; (left, top) is where the trimmed box starts in the glyph's full
// line-high box. Empty (width 0) for a glyph that covers nothing or cannot be rendered.
struct GlyphBitmap {
  std::vector<uint8_t> alpha;
  int width = 0, height = 0;
  int left = 0, top = 0;
  uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};
// `ttfFont` is a TTF_Font*; kept opaque so that this header needs no SDL_ttf.
GlyphBitmap RasterizeGlyph(void* ttfFont, char32_t c);

}  // namespace engine
