#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class PlayerWeapons;

// Places the player at one of the level's start positions a second after the level starts: the first
// position on level 1, one of the first four, at random, on every other level.
class MovePlayerAndCamera : public Component {
 public:
  static void describe(TypeInfo<MovePlayerAndCamera>& t);

  std::vector<Ref<SceneObject>> movePos;  // start positions; the level must give at least four
  float moveCamYaw = 0.f;                 // view given to a moved player (0: keep the view)
  float moveCamPitch = 0.f;
  bool noCrosshair = false;
  Ref<SceneObject> playerObj;  // the body; this object when empty
  Ref<CameraControl> CameraControlComponent;
  Ref<FPSPlayer> FPSPlayerComponent;
  Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  Ref<PlayerWeapons> PlayerWeaponsComponent;

  void onStart() override;
  Routine delay();
  // Teleports the player (only while the body is active), cancelling what it was doing.
  void MovePlayer(glm::vec3 position, float camYaw, float camPitch);
  // Where the start position with that index puts the body's centre; false when the entry is missing.
  bool startPoint(int index, glm::vec3& out) const;
};

}  // namespace sd
