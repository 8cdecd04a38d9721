#pragma once

#include <glm/glm.hpp>

namespace sd {

class Camera;
struct QualityPreset;

// Matrices of a camera for drawing. Scene space has +x right, +y up and +z forward; the view matrix turns
// that into the usual clip convention (looking down −z), so the projection is a standard perspective.
struct CameraView {
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  glm::vec3 position{0.f};
  float nearClip = 0.1f;
  float farClip = 500.f;  // the camera's far plane, drawn no further than the preset's draw distance

  static CameraView of(const Camera& camera, float aspect, const QualityPreset& preset);
  // Where a scene point lands on a screen of the given size (pixels, y up); z is the clip depth
  // (-1 near to 1 far). Points behind the camera have w <= 0 and are reported as not visible.
  bool toScreen(const glm::vec3& point, float width, float height, glm::vec3& out) const;
};

}  // namespace sd
