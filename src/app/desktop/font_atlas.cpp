/*
 * Turns code points into rectangles of one shared texture, rasterising each glyph with FreeType
 * when it is first asked for. A lookup goes through the glyph map, and on a miss through size
 * selection, shelf packing and upload. When packing fails, a flag is raised and resetIfFull later
 * empties the map and shelves, so it must run between frames, while no rectangle is still in use.
 */
#include "app/desktop/font_atlas.h"

#include <algorithm>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace sd {

std::uint32_t nextCodepoint(const char*& p, const char* end) {
  // Reads a byte without looking at `end`, so the caller must make sure that p < end.
  const auto c = static_cast<unsigned char>(*p++);
  if (c < 0x80) return c;
  int extra = 0;
  std::uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    // The offending byte is not consumed, so the next call starts on it and a cut-off sequence
    // does not swallow the character after it.
    if (p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return 0xFFFD;
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
  }
  return cp;
}

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
  // Faces belong to the library, so they are released before it.
  if (bold_) FT_Done_Face(bold_);
  if (regular_) FT_Done_Face(regular_);
  if (library_) FT_Done_FreeType(library_);
}

bool FontAtlas::open(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  if (FT_Init_FreeType(&library_)) {
    error = "the font library FreeType does not start";
    return false;
  }
  if (FT_New_Face(library_, regularPath.c_str(), 0, &regular_)) {
    error = "cannot open the font '" + regularPath + "' (scripts/setup installs it)";
    regular_ = nullptr;
    return false;
  }
  // Bold is a nicety: buttons fall back to the regular face.
  if (FT_New_Face(library_, boldPath.c_str(), 0, &bold_)) bold_ = nullptr;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Starts at zero so that the gaps between glyphs are empty when linear filtering reads across a
  // glyph's edge.
  std::vector<unsigned char> blank(static_cast<std::size_t>(kTextureSize) * kTextureSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTextureSize, kTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               blank.data());
  // The texture has no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glyphs_.reserve(1024);
  return true;
}

int FontAtlas::clampSize(int pixelSize) {
  return std::clamp(pixelSize, 1, kMaxPixelSize);
}

void FontAtlas::selectSize(FT_Face f, int pixelSize) {
  // FreeType keeps the size in the face, so repeated requests for the same pair can skip the call.
  if (sizedFace_ == f && sizedPixels_ == pixelSize) return;
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
  sizedFace_ = f;
  sizedPixels_ = pixelSize;
}

const FontAtlas::Metrics& FontAtlas::metrics(FontStyle style, int pixelSize) {
  pixelSize = clampSize(pixelSize);
  const std::uint32_t key = (static_cast<std::uint32_t>(style) << 16) | static_cast<std::uint32_t>(pixelSize);
  auto it = metrics_.find(key);
  if (it != metrics_.end()) return it->second;
  FT_Face f = face(style);
  selectSize(f, pixelSize);
  Metrics m;
  // FreeType gives these in 1/64 pixel: 1216 means 19 pixels.
  m.ascender = static_cast<float>(f->size->metrics.ascender) / 64.f;
  m.lineHeight = static_cast<float>(f->size->metrics.height) / 64.f;
  return metrics_.emplace(key, m).first->second;
}

// Packs glyphs left to right on shelves as tall as their tallest glyph, with one texel between
// neighbours. After a shelf at y 1 with height 20, the next starts at y 22.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (w + 2 > kTextureSize || h + 2 > kTextureSize) return false;
  if (shelfX_ + w + 1 > kTextureSize) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kTextureSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(FontStyle style, int pixelSize, std::uint32_t codepoint) {
  pixelSize = clampSize(pixelSize);
  // Code point in the low 24 bits, size from bit 24, style from bit 40. Sizes reach 256, which
  // takes nine bits and still stays clear of the style. Bold 'A' at 20 pixels is 0x10014000041.
  const std::uint64_t key = (static_cast<std::uint64_t>(style) << 40) |
                            (static_cast<std::uint64_t>(pixelSize) << 24) | (codepoint & 0xFFFFFF);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  FT_Face f = face(style);
  selectSize(f, pixelSize);
  // A character that fails to load is cached as an empty glyph with no advance, so it is not tried
  // again on each lookup.
  if (FT_Load_Char(f, codepoint, FT_LOAD_RENDER) == 0) {
    const FT_Bitmap& bm = f->glyph->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = f->glyph->bitmap_left;
    g.bearingY = f->glyph->bitmap_top;
    g.advance = static_cast<float>(f->glyph->advance.x) / 64.f;
    int x = 0, y = 0;
    // A space has no bitmap: it takes no room in the atlas and is cached for its advance alone.
    if (g.width > 0 && g.height > 0) {
      if (place(g.width, g.height, x, y)) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // FreeType may pad its rows, so GL is told the real row length. It goes back to 0 below so
        // that other uploads are not affected.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bm.pitch);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, bm.buffer);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const float s = 1.f / static_cast<float>(kTextureSize);
        g.u0 = static_cast<float>(x) * s;
        g.v0 = static_cast<float>(y) * s;
        g.u1 = static_cast<float>(x + g.width) * s;
        g.v1 = static_cast<float>(y + g.height) * s;
      } else {
        // No room this frame: the glyph keeps its advance but draws nothing until the atlas is reset.
        full_ = true;
        g.width = g.height = 0;
        // Not put in the map, so the glyph gets another try after the reset. The returned
        // reference holds only until the next glyph that does not fit.
        overflow_ = g;
        return overflow_;
      }
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

void FontAtlas::resetIfFull() {
  if (!full_) return;
  // Metrics stay cached, since they do not depend on what the texture holds.
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfHeight_ = 0;
  full_ = false;
}

}  // namespace sd
