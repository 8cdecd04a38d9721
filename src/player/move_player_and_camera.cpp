/*
 * Moves the player to a start position shortly after the level begins. onStart fills the
 * references left empty, checks the start list and starts the delay routine. That routine picks an
 * index, has startPoint turn it into a body position, and passes the result to MovePlayer, which
 * clears movement and melee state before placing the body.
 */
#include "player/move_player_and_camera.h"

#include "engine/world.h"
#include "game_state/keys.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"

namespace sd {

SD_REGISTER_COMPONENT(MovePlayerAndCamera);

void MovePlayerAndCamera::describe(TypeInfo<MovePlayerAndCamera>& t) {
  t.field("movePos", &MovePlayerAndCamera::movePos)
      .field("moveCamYaw", &MovePlayerAndCamera::moveCamYaw)
      .field("moveCamPitch", &MovePlayerAndCamera::moveCamPitch)
      .field("noCrosshair", &MovePlayerAndCamera::noCrosshair)
      .field("playerObj", &MovePlayerAndCamera::playerObj)
      .field("CameraControlComponent", &MovePlayerAndCamera::CameraControlComponent)
      .field("FPSPlayerComponent", &MovePlayerAndCamera::FPSPlayerComponent)
      .field("FPSWalkerComponent", &MovePlayerAndCamera::FPSWalkerComponent)
      .field("PlayerWeaponsComponent", &MovePlayerAndCamera::PlayerWeaponsComponent)
      .op("delay", &MovePlayerAndCamera::delay);
}

void MovePlayerAndCamera::onStart() {
  // Must come first: the lookups below search from this body, and only fill references that are
  // still empty.
  if (!playerObj) playerObj = &object();
  SceneObject& body = *playerObj;
  if (!FPSPlayerComponent) FPSPlayerComponent = body.get<FPSPlayer>();
  if (!FPSWalkerComponent) FPSWalkerComponent = body.get<FPSRigidBodyWalker>();
  if (!CameraControlComponent) CameraControlComponent = body.getInChildren<CameraControl>(true);
  if (!PlayerWeaponsComponent) PlayerWeaponsComponent = body.getInChildren<PlayerWeapons>(true);
  // There is no crosshair to switch off yet: the view always shows one.
  noCrosshair = false;
  int present = 0;
  // Only the first four entries count, and an empty one counts as missing: five entries with the
  // second empty give 3 and log the error.
  for (std::size_t i = 0; i < movePos.size() && i < 4; ++i)
    if (movePos[i]) ++present;
  if (present < 4)
    log().errorf(
        "{}: MovePlayerAndCamera.movePos needs four start positions but has {}; a missing one keeps the "
        "player where it stands.",
        object().path(), present);
  startRoutine("delay", delay());
}

bool MovePlayerAndCamera::startPoint(int index, glm::vec3& out) const {
  // The range test comes before the indexing, so a bad index or empty entry returns false and
  // leaves `out` untouched.
  if (index < 0 || index >= static_cast<int>(movePos.size()) || !movePos[static_cast<std::size_t>(index)])
    return false;
  // Start positions mark the floor, while the body is placed by its centre. With a capsule height
  // of 1.8, a start at y = 3 gives y = 3.9.
  const float halfHeight = FPSWalkerComponent ? FPSWalkerComponent->capsuleHeight * 0.5f : 1.f;
  out = movePos[static_cast<std::size_t>(index)]->placement().position() + glm::vec3(0.f, halfHeight, 0.f);
  return true;
}

Routine MovePlayerAndCamera::delay() {
  co_await seconds(1.f);
  glm::vec3 point;
  const int pick = random().range(0, 4);
  // On level 1 this move is overridden below, but it stands if the first entry is missing.
  if (startPoint(pick, point)) MovePlayer(point, moveCamYaw, moveCamPitch);
  // The first level always starts at the first position.
  if (prefs().get(keys::Level) == 1 && startPoint(0, point)) MovePlayer(point, moveCamYaw, moveCamPitch);
}

void MovePlayerAndCamera::MovePlayer(glm::vec3 position, float camYaw, float camPitch) {
  SceneObject* body = playerObj.get();
  if (!body || !body->activeInHierarchy()) return;
  if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) {
    walker->Stop();
    walker->leanPos = 0.f;
    walker->leanAmt = 0.f;
  }
  if (PlayerWeapons* weapons = PlayerWeaponsComponent.get())
    if (WeaponBehavior* current = weapons->CurrentWeaponBehaviorComponent.get()) current->meleeActive = false;
  // Camera and weapons are children of the body and move with it.
  body->placement().setPosition(position);
  // A yaw of 0 keeps the current view, and the pitch is then ignored too.
  if (camYaw != 0.f)
    if (CameraControl* view = CameraControlComponent.get()) view->SetView(camYaw, camPitch);
}

}  // namespace sd
