/*
 * Builds a camera's view and projection matrices from its placement and lens settings, and maps
 * world points to pixels with them.
 */
#include "engine/render/camera_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/quality.h"
#include "engine/scene_object.h"

namespace sd {

CameraView CameraView::of(const Camera& camera, float aspect, const QualityPreset& preset) {
  CameraView v;
  const Placement& p = camera.object().placement();
  v.position = p.position();
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.f), v.position) * glm::mat4_cast(p.rotation());
  // After the inverse, z is flipped: a point 5 ahead goes from z = 5 to -5.
  v.view = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
  v.nearClip = std::max(camera.nearClip, 0.001f);
  // Keeps the depth range above zero: near 0.3 with far 0.2 gives far 0.6.
  v.farClip = std::max(std::min(camera.farClip, preset.drawDistance), v.nearClip * 2.f);
  const float fov = std::clamp(camera.fieldOfView, 1.f, 179.f);
  v.projection = glm::perspective(glm::radians(fov), aspect > 0.f ? aspect : 1.f, v.nearClip, v.farClip);
  return v;
}

bool CameraView::toScreen(const glm::vec3& point, float width, float height, glm::vec3& out) const {
  const glm::vec4 clip = projection * view * glm::vec4(point, 1.f);
  // `out` stays untouched on false; points off the screen's sides still return true.
  if (clip.w <= 1e-6f) return false;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  out = {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, ndc.z};
  return true;
}

}  // namespace sd
