#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/desktop/gl_api.h"
#include "app/desktop/gl_program.h"
#include "app/desktop/stream_buffer.h"
#include "engine/render/camera_view.h"

namespace sd {

class World;
class Decal;

// The effects pass of the 3D scene: surface marks (decals), then every live particle, in two draw calls
// for the particles (blended ones back to front, then the additive ones) and one for the marks, all from
// one upload a frame. Pictures are drawn once into an atlas when the presenter starts: soft puffs, glows,
// streaks, drops and flakes for the particles, holes, scratches, splats, scorches and cracks for the marks.
class FxRenderer {
 public:
  // Quads a frame at most: every particle of the pool plus every pooled decal, with room to spare.
  static constexpr std::size_t kMaxQuads = 8192 + 4096;

  FxRenderer() = default;
  ~FxRenderer();
  FxRenderer(const FxRenderer&) = delete;
  FxRenderer& operator=(const FxRenderer&) = delete;

  bool init(std::string& error);
  // Draws into the bound target, depth-tested against the scene already there, without writing depth.
  // `particleShare` thins the particles drawn (1 all of them, 0.5 every other one) on cheaper presets.
  void draw(World& world, const CameraView& view, const glm::vec3& lightDirection,
            const glm::vec3& lightColor, const glm::vec3& ambient, const glm::vec3& fogColor, float fogStart,
            float fogEnd, float particleShare);

  std::size_t quadsLastFrame() const { return quadsLastFrame_; }

 private:
  struct Vertex {
    float x, y, z, u, v;
    std::uint8_t r, g, b, a;
  };
  void quad(const glm::vec3& centre, const glm::vec3& axisU, const glm::vec3& axisV, int cell,
            const glm::vec4& color);

  GlProgram program_;
  GLint viewProjectionUniform_ = -1, cameraUniform_ = -1, fogColorUniform_ = -1, fogRangeUniform_ = -1;
  GLint samplerUniform_ = -1;
  GLuint vao_ = 0, indices_ = 0, atlas_ = 0;
  StreamBuffer stream_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> order_;  // blended particles, back to front
  std::vector<float> depth_;
  std::vector<Decal*> decals_;
  std::size_t quadsLastFrame_ = 0;
};

}  // namespace sd
