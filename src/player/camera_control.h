#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class World;
class FPSPlayer;
class InputControl;
class FPSRigidBodyWalker;

// The player's view, on the main camera: mouse-look turns the body (yaw) and the camera (pitch), and the
// camera sits at the body's eye height. Everything else reaches the player through it: `playerObj`
// (the body), `weaponObj` (the weapon set) and `FPSPlayerComponent`.
class CameraControl : public Component {
 public:
  static void describe(TypeInfo<CameraControl>& t);

  Ref<SceneObject> playerObj;
  Ref<SceneObject> weaponObj;
  Ref<FPSPlayer> FPSPlayerComponent;
  float sensitivity = 2.f;  // degrees per unit of look input
  float yaw = 0.f;          // degrees, about the world up axis
  float pitch = 0.f;        // degrees, positive looks down
  float pitchLimit = 85.f;
  bool lookEnabled = true;

  void onStart() override;
  void onFrame() override;

  // Turns the view now (teleports and scripted views).
  void SetView(float yawDegrees, float pitchDegrees);

  // The camera control of the main camera, or null when the scene has none.
  static CameraControl* ofMainCamera(const World& world);
  // The player reached through the main camera, or null.
  static FPSPlayer* mainPlayer(const World& world);

 private:
  void apply();
  Ref<InputControl> input_;
  Ref<FPSRigidBodyWalker> walker_;
};

}  // namespace sd
