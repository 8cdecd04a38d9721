#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/gl_api.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/stream_buffer.h"

namespace sd {

class DebugDraw;

// Draws a DebugDraw's lines over the scene in one call, never hidden by what stands in front of them.
class LineRenderer {
 public:
  LineRenderer() = default;
  ~LineRenderer();
  LineRenderer(const LineRenderer&) = delete;
  LineRenderer& operator=(const LineRenderer&) = delete;

  bool init(std::string& error);
  void draw(const DebugDraw& shapes, const glm::mat4& viewProjection);

 private:
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  GlProgram program_;
  GLint viewProjectionUniform_ = -1;
  GLuint vao_ = 0;
  StreamBuffer stream_;
  std::vector<Vertex> vertices_;
};

}  // namespace sd
