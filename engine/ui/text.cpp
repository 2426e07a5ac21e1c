/*
 * Turns label strings into textured quads: UTF-8 is decoded, split into lines, and each visible
 * glyph is drawn from a texture page filled on demand through SDL_ttf. A Font keeps one Face per
 * pixel size, and a Face keeps its rasterized glyphs and their pages. Text picks a face at the
 * canvas-scaled size and multiplies its metrics by a factor k to return to layout units. Measuring
 * and drawing share the same Layout routine. quadPages_ runs parallel to the quads PopulateMesh
 * adds, so that QuadTexture can name the page for a given quad.
 */
#include "engine/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
constexpr int kPageSize = 512;

struct MissingFontWarning {
  bool logged = false;
};

// The static runs its initializer once, so a failed start is logged a single time and later calls
// simply get false. A library that is already running is accepted as it is.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error(std::string("Font: SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// The error_code overload treats a path that cannot be examined as absent instead of throwing. An
// empty string means none of the candidates exists.
std::string FirstExisting(std::initializer_list<std::filesystem::path> paths) {
  std::error_code ec;
  for (const auto& p : paths) {
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}
}  // namespace

// Malformed input does not stop decoding: U+FFFD is emitted and exactly one byte is skipped, so
// decoding picks up again at the next valid lead byte. The result never has more elements than the
// input has bytes, so the reservation suffices.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces; 0xC3 gives 1. A stray
    // continuation byte or an impossible lead gives -1.
    int n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // Also catches a sequence cut off by the end of the string, before the loop below would read
    // past it.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps only the payload bits of the lead byte. For 0xC3 0xA9 that is 3, and the loop then
    // yields (3 << 6) | 0x29 = 0xE9.
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    bool bad = false;
    for (int k = 1; k <= n; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};  // shorter forms are malformed
    // Surrogates and values above 0x10FFFF are not characters. Lead bytes 0xF5 to 0xF7 pass the
    // bit test above and are rejected here by their value.
    if (bad || c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

// ---- Font ----

std::shared_ptr<Font> Font::Load(const std::string& path) {
  if (!EnsureTtf()) return nullptr;
  // This face is opened only to prove that the file is a usable font. GetFace opens the path again
  // for each size, so the file has to stay in place after loading.
  TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
  if (probe == nullptr) {
    Log::Error("Font: cannot open '" + path + "': " + TTF_GetError());
    return nullptr;
  }
  TTF_CloseFont(probe);
  std::shared_ptr<Font> f(new Font());
  f->path_ = path;
  return f;
}

// The candidates are tried in order, with the program's own resources first. The outcome is cached
// for the rest of the process, including a null one, so callers must cope with null and a font
// installed later is not picked up.
std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font = [] {
    std::string path = FirstExisting({Resources::Root() / "fonts" / "Quicksand-Medium.ttf",
                                      "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
                                      "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (path.empty()) {
      Log::Error("Font: no default font found (install fonts-quicksand)");
      return std::shared_ptr<Font>();
    }
    return Load(path);
  }();
  return font;
}

// Follows the same once-only lookup as Default, and can likewise return null for good.
std::shared_ptr<Font> Font::Icons() {
  static std::shared_ptr<Font> font = [] {
    std::string path = FirstExisting({Resources::Root() / "fonts" / "fontawesome-webfont.ttf",
                                      "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
                                      "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"});
    if (path.empty()) {
      Log::Error("Font: no icon font found (install fonts-font-awesome)");
      return std::shared_ptr<Font>();
    }
    return Load(path);
  }();
  return font;
}

Font::~Font() = default;

Font::Face* Font::GetFace(int pixelSize) {
  // The face can therefore differ in size from the request. Callers scale by its PixelSize(): a
  // request for 600 yields a 512 face and a factor of 600/512.
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto it = faces_.find(pixelSize);
  if (it != faces_.end()) return it->second.get();
  if (!EnsureTtf()) return nullptr;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
  if (f == nullptr) {
    Log::Error("Font: cannot open '" + path_ + "' at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    // The null entry remembers the failure, so the same size is neither reopened nor logged again.
    faces_[pixelSize] = nullptr;
    return nullptr;
  }
  std::unique_ptr<Face> face(new Face());
  face->font_ = f;
  face->size_ = pixelSize;
  face->ascent_ = static_cast<float>(TTF_FontAscent(f));
  face->descent_ = static_cast<float>(TTF_FontDescent(f));
  face->lineSkip_ = static_cast<float>(TTF_FontLineSkip(f));
  // The map owns the face. The raw pointer is taken before the move and stays valid while the
  // entry exists.
  Face* p = face.get();
  faces_[pixelSize] = std::move(face);
  return p;
}

Font::Face::~Face() {
  // Once SDL_ttf has been shut down its fonts may no longer be closed, so the handle is dropped
  // instead.
  if (font_ != nullptr && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

// Fills pages in rows from one corner, leaving a pixel between glyphs so that filtered sampling
// does not pick up a neighbour. A glyph that cannot fit on an empty page returns false, and
// GetGlyph then records its advance but no page or image.
bool Font::Face::Pack(int w, int h, int& x, int& y) {
  if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
  // Starts a row beyond the tallest glyph of the current one. At pen x 500 a 20-wide glyph would
  // end at 521, past 512, so it moves to x 1 of the next row.
  if (pages_.empty() || penX_ + w + 1 > kPageSize) {
    penX_ = 1;
    penY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  // Checked after the row break, so it sees the final pen height. Earlier pages are not revisited;
  // the newest page is the one being filled, which is why GetGlyph writes to pages_.back().
  if (pages_.empty() || penY_ + h + 1 > kPageSize) {
    auto page = std::make_shared<Texture2D>(kPageSize, kPageSize, TextureFormat::RGBA32);
    page->SetName("glyphs_" + std::to_string(size_) + "_" + std::to_string(pages_.size()));
    // Transparent white, so bilinear sampling at glyph edges never darkens the colour.
    std::vector<Color32> clear(static_cast<size_t>(kPageSize) * kPageSize, Color32{255, 255, 255, 0});
    page->SetPixels32(clear);
    pages_.push_back(std::move(page));
    penX_ = 1;
    penY_ = 1;
    rowHeight_ = 0;
  }
  x = penX_;
  y = penY_;
  penX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

const Font::Glyph& Font::Face::GetGlyph(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  auto* f = static_cast<TTF_Font*>(font_);
  Glyph g;
  if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) {
    // A character the font lacks borrows the shape and advance of '?', and the copy is cached
    // under its own code. The test for '?' itself ends the recursion when the font lacks that too.
    g = c == U'?' ? Glyph{} : GetGlyph(U'?');
    g.present = false;
    return glyphs_[c] = g;
  }
  g.present = true;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // Only the advance is used from these metrics; the glyph's box comes from the trimmed bitmap.
  TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
  g.advance = static_cast<float>(advance);
  const GlyphBitmap bitmap = RasterizeGlyph(f, c);
  int px = 0, py = 0;
  // Blank glyphs such as a space have no covered pixels. They skip packing but keep their advance,
  // so the pen still moves.
  if (bitmap.width > 0 && Pack(bitmap.width, bitmap.height, px, py)) {
    const int w = bitmap.width, h = bitmap.height;
    Texture2D& page = *pages_.back();
    auto raw = page.RawData();
    for (int y = 0; y < h; ++y) {
      // For a 10-high bitmap at py, row 0 lands on py + 9. Only the fourth byte, alpha, is
      // written; the colour stays white from the cleared page, so the quad's colour decides the
      // tint.
      int ty = py + (h - 1 - y);  // texture rows are bottom first
      for (int x = 0; x < w; ++x) raw[(static_cast<size_t>(ty) * kPageSize + px + x) * 4 + 3] = bitmap.At(x, y);
    }
    page.Apply(false);
    g.page = static_cast<int>(pages_.size()) - 1;
    g.uv = {static_cast<float>(px) / kPageSize, static_cast<float>(py) / kPageSize, static_cast<float>(w) / kPageSize,
            static_cast<float>(h) / kPageSize};
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    g.left = static_cast<float>(bitmap.left);
    // bitmap.top counts down from the line's top, where the baseline lies ascent_ lower. With
    // ascent 20 and first covered row 6, the glyph reaches 14 pixels above the baseline.
    g.top = ascent_ - static_cast<float>(bitmap.top);
  }
  return glyphs_[c] = g;
}

// Yields an empty bitmap for a null font, a failed render or conversion, and a glyph with no
// visible pixels, so callers need to test only the width.
GlyphBitmap RasterizeGlyph(void* ttfFont, char32_t c) {
  GlyphBitmap out;
  auto* f = static_cast<TTF_Font*>(ttfFont);
  SDL_Surface* rendered = f != nullptr ? TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255}) : nullptr;
  // RGBA32 names a byte order, so alpha is the fourth byte on any platform. Conversion creates a
  // separate surface, which is why both have to be freed.
  SDL_Surface* s = rendered != nullptr ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rendered != nullptr) SDL_FreeSurface(rendered);
  if (s == nullptr) return out;
  // Trim to the covered pixels: the surface is a whole line high with the pen at its left edge.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
  auto alphaAt = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (alphaAt(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  // x1 is still -1 when no covered pixel was found, which leaves the bitmap empty.
  if (x1 >= x0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.left = x0;
    out.top = y0;
    out.alpha.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = alphaAt(x0 + x, y0 + y);
  }
  SDL_FreeSurface(s);
  return out;
}

// The value is in face pixels, so callers multiply it by k as they do with advances.
float Font::Face::Kerning(char32_t a, char32_t b) const {
  return static_cast<float>(
      TTF_GetFontKerningSizeGlyphs32(static_cast<TTF_Font*>(font_), static_cast<Uint32>(a), static_cast<Uint32>(b)));
}

// ---- Text ----

Text::Text() : font_(Font::Default()) {}

float Text::ScaleFactor() const {
  Canvas* c = GetCanvas();
  float s = c != nullptr ? c->ScaleFactor() : 1.0f;
  // The lower bound keeps a zero or negative canvas scale from reaching the pixel size
  // calculation.
  return s > 0.01f ? s : 0.01f;
}

// Splits at newlines and, if wrapping is on and maxWidth is positive, between words. Widths are in
// layout units. At least one line comes back: empty text gives one empty line, and a trailing
// newline adds another.
std::vector<Text::Line> Text::Layout(Font::Face* face, float k, float maxWidth) const {
  std::vector<Line> lines;
  std::u32string all = DecodeUtf8(text_);
  auto advanceOf = [&](char32_t c) { return face != nullptr ? face->GetGlyph(c).advance * k : fontSize_ * 0.6f; };
  auto widthOf = [&](const std::u32string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      w += advanceOf(s[i]);
      // Kerning applies between neighbours and not after the last character, the same way
      // PopulateMesh moves its pen, so measured and drawn widths agree.
      if (face != nullptr && i + 1 < s.size()) w += face->Kerning(s[i], s[i + 1]) * k;
    }
    return w;
  };
  size_t start = 0;
  while (start <= all.size()) {
    size_t nl = all.find(U'\n', start);
    std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (!para.empty() && para.back() == U'\r') para.pop_back();
    if (wrap_ == HorizontalWrapMode::Overflow || maxWidth <= 0 || widthOf(para) <= maxWidth) {
      lines.push_back({para, widthOf(para)});
    } else {
      // Greedy word wrap; a word longer than the line is broken between characters.
      std::u32string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t wordEnd = para.find(U' ', i);
        if (wordEnd == std::u32string::npos) wordEnd = para.size();
        std::u32string word = para.substr(i, wordEnd - i);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (widthOf(candidate) <= maxWidth) {
          line = candidate;
        } else if (!line.empty()) {
          lines.push_back({line, widthOf(line)});
          line.clear();
          continue;  // retry the word on a fresh line
        } else {
          // Takes at least one character even if it alone is too wide, otherwise the loop would
          // never advance. At 10 per character and width 30, "abcdefg" yields "abc" and "def", and
          // "g" starts the next line.
          size_t n = 1;
          while (n < word.size() && widthOf(word.substr(0, n + 1)) <= maxWidth) ++n;
          lines.push_back({word.substr(0, n), widthOf(word.substr(0, n))});
          // Removes the emitted part from the paragraph while i stays put, so the next turn sees
          // the remainder as a word at the same position.
          para.erase(i, n);
          continue;
        }
        // Steps over the separating space. It is put back only when the next word joins the line,
        // so a space at a break adds no width.
        i = wordEnd + 1;
      }
      if (!line.empty()) lines.push_back({line, widthOf(line)});
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Vector2 Text::PreferredSize() {
  float scale = ScaleFactor();
  Font::Face* face = font_ ? font_->GetFace(static_cast<int>(std::lround(fontSize_ * scale))) : nullptr;
  // Converts face pixels to layout units. Font size 20 at scale 1.5 opens a 30-pixel face, k is
  // 20/30, and an advance of 15 pixels counts as 10 units.
  float k = face != nullptr ? static_cast<float>(fontSize_) / static_cast<float>(face->PixelSize()) : 1.0f;
  // A width of 0 turns wrapping off, so the result is the size with explicit newlines only,
  // whatever the rectangle's current width.
  auto lines = Layout(face, k, 0);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, l.width);
  float lineH = (face != nullptr ? face->LineHeight() * k : fontSize_ * 1.2f) * lineSpacing_;
  float blockH = face != nullptr ? (face->Ascent() - face->Descent()) * k : static_cast<float>(fontSize_);
  // Line spacing lies between baselines, so it counts one time fewer than there are lines. Three
  // lines with lineH 24 and blockH 23 need 2 * 24 + 23 = 71.
  return {w, lines.empty() ? 0 : (lines.size() - 1) * lineH + blockH};
}

// Null means either an index out of range or a placeholder box that has no texture.
TexturePtr Text::QuadTexture(size_t quad) const { return quad < quadPages_.size() ? quadPages_[quad] : nullptr; }

void Text::PopulateMesh(UIMesh& mesh) {
  // Cleared before the early return, so a label that became empty keeps no pages from its previous
  // mesh.
  quadPages_.clear();
  RectTransform* rt = GetRectTransform();
  if (rt == nullptr || text_.empty()) return;
  engine::Rect r = rt->GetRect();
  engine::Color color = DrawColor();
  float scale = ScaleFactor();
  Font::Face* face = font_ ? font_->GetFace(static_cast<int>(std::lround(fontSize_ * scale))) : nullptr;
  if (face == nullptr) {
    // One warning per engine, however many labels lack a font.
    MissingFontWarning* warning = Engine::CurrentLocal<MissingFontWarning>();
    if (warning == nullptr || !warning->logged) {
      if (warning != nullptr) warning->logged = true;
      Log::Warning("Text '" + GetGameObject()->Name() + "': no font could be loaded; drawing placeholder boxes");
    }
  }
  float k = face != nullptr ? static_cast<float>(fontSize_) / static_cast<float>(face->PixelSize()) : 1.0f;
  // Wraps to the rectangle's width; a width of zero or less leaves the lines unwrapped.
  auto lines = Layout(face, k, r.width);
  float ascent = face != nullptr ? face->Ascent() * k : fontSize_ * 0.8f;
  float descent = face != nullptr ? face->Descent() * k : -fontSize_ * 0.2f;
  float lineH = (face != nullptr ? face->LineHeight() * k : fontSize_ * 1.2f) * lineSpacing_;
  float blockH = (lines.size() - 1) * lineH + (ascent - descent);
  int a = static_cast<int>(alignment_);
  int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left, 1 centre, 2 right
  // Top edge of the whole text block. Middle alignment lets oversized text spill evenly above and
  // below, and lower alignment rests the last line's descent on the rectangle's bottom edge.
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float baseline = top - ascent - static_cast<float>(li) * lineH;
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
    for (size_t i = 0; i < line.chars.size(); ++i) {
      char32_t c = line.chars[i];
      if (face == nullptr) {
        float adv = fontSize_ * 0.6f;
        if (c != U' ') {
          // The box covers the middle 80% of the advance. A null page is pushed with it to keep
          // quadPages_ in step with the quads.
          mesh.AddQuad({x + adv * 0.1f, baseline, adv * 0.8f, fontSize_ * 0.7f}, {0, 0, 1, 1}, color);
          quadPages_.push_back(nullptr);
        }
        x += adv;
        continue;
      }
      const Font::Glyph& g = face->GetGlyph(c);
      if (g.page >= 0) {
        // The quad is positioned by its bottom edge: a glyph reaching 14 above the baseline and 18
        // high starts 4 below it, all scaled by k.
        mesh.AddQuad({x + g.left * k, baseline + (g.top - g.height) * k, g.width * k, g.height * k}, g.uv, color);
        quadPages_.push_back(face->Pages()[static_cast<size_t>(g.page)]);
      }
      // Runs for glyphs without a page as well, so spaces still separate words.
      x += g.advance * k;
      if (i + 1 < line.chars.size()) x += face->Kerning(c, line.chars[i + 1]) * k;
    }
  }
}

}  // namespace engine
