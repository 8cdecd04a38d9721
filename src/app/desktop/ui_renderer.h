#pragma once

#include <string_view>
#include <vector>

#include "app/desktop/font_atlas.h"
#include "app/desktop/gl_api.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/stream_buffer.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"

namespace sd {

// Draws flat rectangles, pictures and text in screen pixels (origin bottom left, y up). Everything between
// begin() and end() is collected on the CPU and sent to the driver in one upload; each vertex says whether
// it is flat, a glyph or a picture, so texts and rectangles share draw calls and only a change of picture
// starts a new one. Texts may carry a depth so 3D texts hide behind walls.
class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(FontAtlas& font, std::string& error);
  // Starts drawing onto a target of that size; `depthTested` compares each vertex's depth with the depth
  // buffer (for texts standing in the scene).
  void begin(int width, int height, bool depthTested = false);
  void end();

  void rect(const ScreenRect& r, const Color& color);
  void image(const ScreenRect& r, const Color& color, GLuint texture, float u0, float v0, float u1, float v1);
  // Text laid out in a box: lines split at '\n' and, with `wrap`, at spaces to fit the box width. The
  // anchor places the block of lines in the box; a box of zero size is a point the text hangs from.
  void text(std::string_view text, FontStyle style, int pixelSize, const Color& color, const ScreenRect& box,
            TextAnchor anchor, bool wrap, float depth = 0.f);
  // Width and height of the laid-out block.
  void measure(std::string_view text, FontStyle style, int pixelSize, float wrapWidth, float& width,
               float& height);

 private:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a, mode;
  };
  struct Batch {
    std::size_t first, count;
    GLuint texture;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };
  enum class Mode { Solid = 0, Glyph = 1, Picture = 2 };
  void use(Mode mode, GLuint texture);
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
            float z);
  // Uploads what was collected and draws it, one call per batch.
  void flush();
  void breakLines(std::string_view text, FontStyle style, int pixelSize, float wrapWidth);

  FontAtlas* font_ = nullptr;
  GlProgram program_;
  GLuint vao_ = 0;
  StreamBuffer stream_;
  GLint screenSizeUniform_ = -1, samplerUniform_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<Line> lines_;
  Mode mode_ = Mode::Solid;
};

}  // namespace sd
