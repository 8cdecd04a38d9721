/*
 * Gathers rectangles, pictures and glyphs as coloured quads and draws them in few calls. Between
 * begin and end, each drawing call picks a mode and texture through use and adds corners through
 * quad; flush uploads the vertices and draws one batch per texture. Batches keep the order of the
 * calls, since later quads blend over earlier ones. Text is first split by breakLines into lines_,
 * which measure and text share and overwrite. The font atlas is borrowed and has to outlive the
 * renderer.
 */
#include "app/desktop/ui_renderer.h"

#include <cmath>

namespace sd {

namespace {
// Maps pixels to clip space: x 960 on a 1280 wide screen becomes 0.5. The mode travels as a float,
// so it is rounded back to a whole number.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in float mode;
uniform vec2 screenSize;
out vec2 fragUv;
out vec4 fragColor;
flat out int fragMode;
void main() {
  gl_Position = vec4(position.xy / screenSize * 2.0 - 1.0, position.z, 1.0);
  fragUv = uv;
  fragColor = color;
  fragMode = int(mode + 0.5);
}
)";

// One program serves every kind of quad, so a change of mode needs no new draw call. Mode 1 reads
// the texture's red channel as coverage, mode 2 tints a picture, and anything else is flat colour.
const char* kFragmentShader = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
flat in int fragMode;
uniform sampler2D picture;
out vec4 outColor;
void main() {
  if (fragMode == 1) outColor = vec4(fragColor.rgb, fragColor.a * texture(picture, fragUv).r);
  else if (fragMode == 2) outColor = fragColor * texture(picture, fragUv);
  else outColor = fragColor;
}
)";

// Room for 8192 quads; also the size of one stream segment, so a full flush fits exactly.
constexpr std::size_t kMaxVertices = 6 * 8192;
}  // namespace

UiRenderer::~UiRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(FontAtlas& font, std::string& error) {
  font_ = &font;
  if (!program_.build("the screen overlay", kVertexShader, kFragmentShader)) {
    error = program_.error();
    return false;
  }
  screenSizeUniform_ = program_.uniform("screenSize");
  samplerUniform_ = program_.uniform("picture");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // Leaves its buffer bound, and the attribute pointers below record that binding, so this has to
  // come before them.
  stream_.init(kMaxVertices * sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindVertexArray(0);
  vertices_.reserve(kMaxVertices);
  batches_.reserve(256);
  lines_.reserve(64);
  return true;
}

void UiRenderer::begin(int width, int height, bool depthTested) {
  glViewport(0, 0, width, height);
  glDisable(GL_CULL_FACE);
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Overlay quads may be hidden by the scene's depth but leave none of their own, so they cannot
  // hide each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(screenSizeUniform_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(samplerUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  vertices_.clear();
  batches_.clear();
  mode_ = Mode::Solid;
}

// Draws what is still waiting. Depth writes and the vertex array binding are put back; blending,
// culling and the viewport stay as begin set them.
void UiRenderer::end() {
  flush();
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void UiRenderer::flush() {
  if (vertices_.empty()) return;
  const std::size_t offset = stream_.write(vertices_.data(), vertices_.size() * sizeof(Vertex));
  // The attribute pointers of the vertex array point at the start of the buffer; draws start further in.
  const std::size_t base = offset / sizeof(Vertex);
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(base + b.first), static_cast<GLsizei>(b.count));
  }
  // After the last draw, so the segment is not written again while any batch still reads it.
  stream_.fence();
  vertices_.clear();
  batches_.clear();
}

// Makes sure a batch is open that suits the next quad. A new one starts only when two different
// real textures meet, so flat rectangles between glyphs cost no extra draw call.
void UiRenderer::use(Mode mode, GLuint texture) {
  mode_ = mode;
  // Flushing has to come first, because the batch opened below records where its vertices begin.
  if (vertices_.size() + 6 > kMaxVertices) flush();
  // Flat colours draw with whatever picture is bound, so they never start a batch of their own.
  if (batches_.empty()) {
    batches_.push_back({vertices_.size(), 0, mode == Mode::Solid ? 0u : texture});
    return;
  }
  Batch& last = batches_.back();
  if (mode == Mode::Solid || texture == last.texture) return;
  if (last.count == 0 || last.texture == 0) {
    // Nothing drawn yet that needs the bound picture (or only flat colours): take this one.
    last.texture = texture;
    return;
  }
  batches_.push_back({vertices_.size(), 0, texture});
}

// Needs a batch opened by use, whose count it raises; mode_ goes into every corner.
void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const Color& c, float z) {
  // use leaves room for one quad, so this is reached by texts with many glyphs. The flush drops
  // the batch, and a new one carries on with the same texture.
  if (vertices_.size() + 6 > kMaxVertices) {
    const GLuint texture = batches_.empty() ? 0 : batches_.back().texture;
    flush();
    batches_.push_back({0, 0, texture});
  }
  // Texture rows run from the top of the picture, screen y runs up: the top edge takes v0.
  const float m = static_cast<float>(mode_);
  const Vertex a{x0, y0, z, u0, v1, c.r, c.g, c.b, c.a, m};
  const Vertex b{x1, y0, z, u1, v1, c.r, c.g, c.b, c.a, m};
  const Vertex d{x1, y1, z, u1, v0, c.r, c.g, c.b, c.a, m};
  const Vertex e{x0, y1, z, u0, v0, c.r, c.g, c.b, c.a, m};
  // Two triangles, a-b-d and a-d-e, sharing the diagonal.
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(d);
  vertices_.push_back(a);
  vertices_.push_back(d);
  vertices_.push_back(e);
  batches_.back().count += 6;
}

void UiRenderer::rect(const ScreenRect& r, const Color& color) {
  if (color.a <= 0.f || r.w <= 0.f || r.h <= 0.f) return;
  use(Mode::Solid, 0);
  quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 0, 0, color, 0.f);
}

void UiRenderer::image(const ScreenRect& r, const Color& color, GLuint texture, float u0, float v0, float u1,
                       float v1) {
  // Without a texture the picture's colour fills the rectangle.
  if (!texture) return rect(r, color);
  if (color.a <= 0.f || r.w <= 0.f || r.h <= 0.f) return;
  use(Mode::Picture, texture);
  quad(r.x, r.y, r.x + r.w, r.y + r.h, u0, v0, u1, v1, color, 0.f);
}

// Records lines as byte ranges into text with their widths. A wrapWidth of 0 breaks at newlines
// alone. A word wider than the limit has no space to break at and runs over.
void UiRenderer::breakLines(std::string_view text, FontStyle style, int pixelSize, float wrapWidth) {
  lines_.clear();
  std::size_t lineBegin = 0, lastSpace = std::string_view::npos;
  float width = 0, widthAtSpace = 0;
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* p = start;
  while (p < end) {
    const std::size_t at = static_cast<std::size_t>(p - start);
    const std::uint32_t cp = nextCodepoint(p, end);
    if (cp == '\n') {
      lines_.push_back({lineBegin, at, width});
      lineBegin = static_cast<std::size_t>(p - start);
      width = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    if (cp == '\r') continue;
    const float advance = font_->glyph(style, pixelSize, cp).advance;
    if (cp == ' ') {
      lastSpace = at;
      widthAtSpace = width;
    }
    // With a limit of 50 and 10 per character, "abc def" overflows at "e": the first line is
    // "abc", width 30, and the next starts at "d". A space itself never forces a break.
    if (wrapWidth > 0.f && width + advance > wrapWidth && cp != ' ' && lastSpace != std::string_view::npos) {
      // Break at the last space: the word that did not fit starts the next line.
      lines_.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      width = 0;
      // Measures the carried-over part again, including the current character, which is why the
      // loop continues without adding its advance.
      for (const char* q = start + lineBegin; q < p;)
        width += font_->glyph(style, pixelSize, nextCodepoint(q, end)).advance;
      lastSpace = std::string_view::npos;
      continue;
    }
    width += advance;
  }
  // The rest always forms a line, so empty text measures one line high.
  lines_.push_back({lineBegin, text.size(), width});
}

void UiRenderer::measure(std::string_view text, FontStyle style, int pixelSize, float wrapWidth, float& width,
                         float& height) {
  breakLines(text, style, pixelSize, wrapWidth);
  width = 0;
  for (const Line& l : lines_) width = std::max(width, l.width);
  height = static_cast<float>(lines_.size()) * font_->metrics(style, pixelSize).lineHeight;
}

void UiRenderer::text(std::string_view text, FontStyle style, int pixelSize, const Color& color,
                      const ScreenRect& box, TextAnchor anchor, bool wrap, float depth) {
  if (text.empty() || color.a <= 0.f || pixelSize <= 0) return;
  breakLines(text, style, pixelSize, wrap ? box.w : 0.f);
  const FontAtlas::Metrics& m = font_->metrics(style, pixelSize);
  const float blockHeight = static_cast<float>(lines_.size()) * m.lineHeight;
  const int a = static_cast<int>(anchor);
  // Relies on the anchors being numbered row by row: 5 is row 1, column 2, the middle right.
  const int row = a / 3, column = a % 3;  // rows: upper, middle, lower; columns: left, centre, right
  float top = box.y + box.h;
  // A 40 pixel block in a box from 100 to 160 starts at 150 and ends at 110, centred on 130.
  if (row == 1) top = box.y + box.h * 0.5f + blockHeight * 0.5f;
  if (row == 2) top = box.y + blockHeight;
  use(Mode::Glyph, font_->texture());
  const char* const start = text.data();
  const char* const end = start + text.size();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    float pen = box.x;
    if (column == 1) pen = box.x + (box.w - line.width) * 0.5f;
    if (column == 2) pen = box.x + box.w - line.width;
    // Whole pixels for the line start and baseline keep glyph edges from blurring.
    pen = std::round(pen);
    const float baseline = std::round(top - m.ascender - static_cast<float>(i) * m.lineHeight);
    for (const char* p = start + line.begin; p < start + line.end;) {
      const std::uint32_t cp = nextCodepoint(p, end);
      if (cp == '\r') continue;
      const FontAtlas::Glyph& g = font_->glyph(style, pixelSize, cp);
      // Blank glyphs such as spaces add no quad but still move the pen.
      if (g.width > 0 && g.height > 0) {
        const float x0 = pen + static_cast<float>(g.bearingX);
        const float y1 = baseline + static_cast<float>(g.bearingY);
        quad(x0, y1 - static_cast<float>(g.height), x0 + static_cast<float>(g.width), y1, g.u0, g.v0, g.u1,
             g.v1, color, depth);
      }
      pen += g.advance;
    }
  }
}

}  // namespace sd
