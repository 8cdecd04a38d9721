/*
 * Expands each debug line into two coloured vertices, streams them to the GPU and draws them as
 * GL_LINES with alpha blending. init has to succeed before draw, since it builds the program and
 * records the vertex layout that draw binds. The CPU-side vertex list is kept between frames so
 * that its memory is reused.
 */
#include "app/desktop/line_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/debug_draw.h"

namespace sd {

namespace {
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjection;
out vec4 fragColor;
void main() {
  fragColor = color;
  gl_Position = viewProjection * vec4(position, 1.0);
}
)";
const char* kFragmentShader = R"(#version 330 core
in vec4 fragColor;
out vec4 outColor;
void main() { outColor = fragColor; }
)";
}  // namespace

LineRenderer::~LineRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool LineRenderer::init(std::string& error) {
  if (!program_.build("the debug lines", kVertexShader, kFragmentShader)) {
    error = program_.error();
    return false;
  }
  viewProjectionUniform_ = program_.uniform("viewProjection");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so the stream is set
  // up first and the attributes follow while the vertex array is still bound. The size allows two
  // vertices for each line.
  stream_.init(DebugDraw::kMaxLines * 2 * sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  vertices_.reserve(DebugDraw::kMaxLines * 2);
  return true;
}

void LineRenderer::draw(const DebugDraw& shapes, const glm::mat4& viewProjection) {
  if (shapes.lines().empty()) return;
  vertices_.clear();
  for (const DebugDraw::Line& l : shapes.lines()) {
    vertices_.push_back({l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a});
    vertices_.push_back({l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a});
  }
  program_.use();
  glUniformMatrix4fv(viewProjectionUniform_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindVertexArray(vao_);
  const std::size_t offset = stream_.write(vertices_.data(), vertices_.size() * sizeof(Vertex));
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The stream's offset is in bytes but glDrawArrays counts vertices: at 28 bytes each, an offset
  // of 2800 starts at vertex 100. The offset must therefore be a whole number of vertices.
  glDrawArrays(GL_LINES, static_cast<GLint>(offset / sizeof(Vertex)), static_cast<GLsizei>(vertices_.size()));
  stream_.fence();
  glBindVertexArray(0);
}

}  // namespace sd
