#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/desktop/gl_api.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace sd {

enum class FontStyle { Regular = 0, Bold = 1 };

// Glyphs rendered by FreeType on first use into one shared alpha texture, per font style and pixel size.
// Steady-state text costs no allocation: every glyph is rasterised once and found again by key.
class FontAtlas {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture rectangle
    int width = 0, height = 0;             // bitmap size in pixels
    int bearingX = 0, bearingY = 0;        // from the pen on the baseline to the bitmap's top left
    float advance = 0;                     // pen movement in pixels
  };
  struct Metrics {
    float ascender = 0;    // baseline below the top of a line
    float lineHeight = 0;  // baseline to baseline
  };

  static constexpr int kTextureSize = 2048;
  static constexpr int kMaxPixelSize = 256;

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Opens the TrueType files; false with a sentence when one cannot be used.
  bool open(const std::string& regularPath, const std::string& boldPath, std::string& error);
  const Glyph& glyph(FontStyle style, int pixelSize, std::uint32_t codepoint);
  const Metrics& metrics(FontStyle style, int pixelSize);
  GLuint texture() const { return texture_; }
  // The texture filled up: every cached glyph is dropped at the next frame start and drawn again.
  bool full() const { return full_; }
  void resetIfFull();

 private:
  static int clampSize(int pixelSize);
  FT_Face face(FontStyle style) const { return style == FontStyle::Bold && bold_ ? bold_ : regular_; }
  void selectSize(FT_Face f, int pixelSize);
  bool place(int w, int h, int& x, int& y);

  FT_Library library_ = nullptr;
  FT_Face regular_ = nullptr;
  FT_Face bold_ = nullptr;
  GLuint texture_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<std::uint32_t, Metrics> metrics_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool full_ = false;
  Glyph overflow_;
  FT_Face sizedFace_ = nullptr;
  int sizedPixels_ = 0;
};

// Reads one code point from UTF-8 text and moves past it; broken sequences read as U+FFFD.
std::uint32_t nextCodepoint(const char*& p, const char* end);

}  // namespace sd
