/*
 * Turns a point into yaw and pitch errors against the view and feeds the look input a step capped
 * by frame time. lookAt returns what that step leaves, while offAngle measures from the current
 * facing and writes nothing.
 */
#include "bot/bot_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "player/camera_control.h"

namespace sd {

namespace {
// Yaw and pitch (degrees, pitch positive downwards) that look from `eye` at `point`.
glm::vec2 anglesTo(const glm::vec3& eye, const glm::vec3& point) {
  const glm::vec3 d = point - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, flat))};
}

// Gives the short way round: from yaw -170 to 170 the raw difference of 340 becomes -20.
float wrap(float degrees) {
  degrees = std::fmod(degrees + 180.f, 360.f);
  if (degrees < 0.f) degrees += 360.f;
  return degrees - 180.f;
}
}  // namespace

float BotAim::offAngle(const CameraControl& view, const glm::vec3& point) {
  const glm::vec3 eye = view.object().placement().position();
  const glm::vec3 d = point - eye;
  const float n = glm::length(d);
  if (n < 1e-4f) return 0.f;
  const glm::vec3 facing = view.object().placement().forward();
  // Rounding can push the dot product just past 1, where acos gives NaN.
  return glm::degrees(std::acos(std::clamp(glm::dot(facing, d / n), -1.f, 1.f)));
}

float BotAim::lookAt(Input& input, const CameraControl& view, const glm::vec3& point,
                     float frameSeconds) const {
  const glm::vec2 want = anglesTo(view.object().placement().position(), point);
  float dYaw = wrap(want.x - view.yaw);
  float dPitch = std::clamp(want.y, -view.pitchLimit, view.pitchLimit) - view.pitch;
  const float step = turnRate * std::max(frameSeconds, 0.f);
  const float turn = std::sqrt(dYaw * dYaw + dPitch * dPitch);
  // One factor for both axes keeps the sweep straight: errors of 30 and 40 with a step of 10
  // become 6 and 8, leaving 40.
  if (turn > step && turn > 0.f) {
    dYaw *= step / turn;
    dPitch *= step / turn;
  }
  if (view.sensitivity > 0.f) input.addLook(dYaw / view.sensitivity, -dPitch / view.sensitivity);
  return std::max(0.f, turn - step);
}

}  // namespace sd
