/*
 * Turns the object by yaw alone until it faces the player. The player's object is looked up once
 * at start, through the main camera's CameraControl; each frame then flattens the direction to it
 * and turns by a capped step. While that reference is empty nothing moves.
 */
#include "scenario/face_player.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera.h"
#include "engine/time.h"
#include "engine/world.h"
#include "player/camera_control.h"

namespace sd {

SD_REGISTER_COMPONENT(FacePlayer);

void FacePlayer::describe(TypeInfo<FacePlayer>& t) {
  t.field("turnSpeed", &FacePlayer::turnSpeed);
}

void FacePlayer::onStart() {
  if (Camera* camera = world().mainCamera())
    if (auto* control = camera->object().get<CameraControl>()) player_ = control->playerObj;
}

void FacePlayer::onFrame() {
  SceneObject* player = player_.get();
  if (!player) return;
  Placement& self = object().placement();
  glm::vec3 toPlayer = player->placement().position() - self.position();
  toPlayer.y = 0;
  // A player straight above or below leaves no horizontal direction, and normalizing a zero vector
  // would give NaN.
  if (glm::dot(toPlayer, toPlayer) < 1e-6f) return;
  const glm::quat facing = lookRotation(glm::normalize(toPlayer));
  const float dt = time().deltaTime();
  if (turnSpeed <= 0 || dt <= 0) {
    self.setRotation(turnSpeed <= 0 ? facing : self.rotation());
    return;
  }
  // Turn at most turnSpeed this frame, so it swings round slowly when the player circles it.
  const glm::quat now = self.rotation();
  // A quaternion and its negative are the same rotation, hence abs; min keeps rounding above 1 out
  // of acos. With turnSpeed 90 and dt 0.02 the step is 1.8 degrees, so a gap of 45 gives a slerp
  // factor of 0.04.
  const float angle = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(now, facing)))));
  const float step = turnSpeed * dt;
  self.setRotation(angle <= step ? facing : glm::slerp(now, facing, step / angle));
}

}  // namespace sd
