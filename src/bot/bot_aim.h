#pragma once

#include <glm/glm.hpp>

namespace sd {

class CameraControl;
class Input;

// Turns the player's view towards a point through the look axes, as a mouse or a stick would: no more
// than `turnRate` degrees per second, so the view sweeps rather than jumps.
class BotAim {
 public:
  float turnRate = 720.f;  // degrees per second

  // Writes this frame's look movement into `input` to face `point` from the eye of `view`. Returns the
  // angle (degrees) still left between the view centre and the point after this frame's turn.
  float lookAt(Input& input, const CameraControl& view, const glm::vec3& point, float frameSeconds) const;
  // The angle (degrees) between where the view looks now and `point`.
  static float offAngle(const CameraControl& view, const glm::vec3& point);
};

}  // namespace sd
