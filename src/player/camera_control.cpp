/*
 * Keeps a yaw and a pitch in degrees and writes them to the player's body and the camera. Look
 * input and SetView change only these two numbers; apply then turns them into rotations and sets
 * the eye height. The static lookups give other code a way from the world's main camera to the
 * player, with null at any missing link.
 */
#include "player/camera_control.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/world.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/input_control.h"

namespace sd {

SD_REGISTER_COMPONENT(CameraControl);

void CameraControl::describe(TypeInfo<CameraControl>& t) {
  t.field("playerObj", &CameraControl::playerObj)
      .field("weaponObj", &CameraControl::weaponObj)
      .field("FPSPlayerComponent", &CameraControl::FPSPlayerComponent)
      .field("sensitivity", &CameraControl::sensitivity)
      .field("yaw", &CameraControl::yaw)
      .field("pitch", &CameraControl::pitch)
      .field("pitchLimit", &CameraControl::pitchLimit)
      .field("lookEnabled", &CameraControl::lookEnabled);
}

CameraControl* CameraControl::ofMainCamera(const World& world) {
  Camera* camera = world.mainCamera();
  return camera ? camera->object().get<CameraControl>() : nullptr;
}

FPSPlayer* CameraControl::mainPlayer(const World& world) {
  CameraControl* control = ofMainCamera(world);
  return control ? control->FPSPlayerComponent.get() : nullptr;
}

void CameraControl::onStart() {
  if (SceneObject* body = playerObj.get()) {
    if (!FPSPlayerComponent) FPSPlayerComponent = body->get<FPSPlayer>();
    input_ = body->get<InputControl>();
    walker_ = body->get<FPSRigidBodyWalker>();
    // Starts from the heading the body was placed with; otherwise the first apply would turn it to
    // the stored yaw.
    yaw = body->placement().localEulerDegrees().y;
  } else {
    log().errorf("The camera control at {} has no playerObj; the view does not follow any player.",
                 object().path());
  }
  apply();
}

// Works even while look input is switched off or the game is paused. Yaw is taken as given, pitch
// is held within the limit.
void CameraControl::SetView(float yawDegrees, float pitchDegrees) {
  yaw = yawDegrees;
  pitch = std::clamp(pitchDegrees, -pitchLimit, pitchLimit);
  apply();
}

void CameraControl::apply() {
  // The whole rotation is replaced, so any tilt the body had picked up is lost and it stays
  // upright.
  if (SceneObject* body = playerObj.get())
    body->placement().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
  object().placement().setLocalRotation(glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0)));
  if (const FPSRigidBodyWalker* walker = walker_.get()) {
    glm::vec3 local = object().placement().localPosition();
    // Only the height follows the walker; sideways and forward offsets of the camera stay.
    local.y = walker->eyeOffset();
    object().placement().setLocalPosition(local);
  }
}

void CameraControl::onFrame() {
  // A paused or dead player does not look around.
  const FPSPlayer* player = FPSPlayerComponent.get();
  // Health below 1 counts as dead, so 0.5 stops the view; with no player component looking stays
  // allowed.
  const bool alive = !player || player->hitPoints >= 1.f;
  if (const InputControl* in = input_.get(); in && lookEnabled && alive && time().timeScale() > 0.f) {
    yaw += in->lookX * sensitivity;
    // Look input upward lowers the pitch. At pitch 80, lookY -5 and sensitivity 2 the sum is 90,
    // held to 85.
    pitch = std::clamp(pitch - in->lookY * sensitivity, -pitchLimit, pitchLimit);
  }
  // Runs even when input is ignored, so the eye height keeps following the walker.
  apply();
}

}  // namespace sd
