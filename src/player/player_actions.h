#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/physics/ray_hit.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class CameraControl;
class InputControl;

// The player's two hands-free actions, both aimed through the view centre (the main camera):
//   - Use (the use control; F on the desktop, the "Use" button on the touch HUD): within `useRange` a
//     body part (layer 13) of an enabled friendly NPC that follows on use is ordered to follow or stay
//     (`AI.CommandNPC`); an object tagged "Usable" is picked up or switched on: it and its parents get
//     the messages "PickUpItem", then "ActivateObject".
//   - Command (the command control; G, the "Move" button): the point of the level geometry aimed at,
//     within `commandRange`, is where the NPCs that follow the player go (`NPCRegistry.MoveFolowingNpcs`).
class PlayerActions : public Component {
 public:
  static void describe(TypeInfo<PlayerActions>& t);

  float useRange = 3.f;                       // metres
  float commandRange = 50.f;                  // metres
  Ref<InputControl> InputComponent;           // on this object, found at start
  Ref<CameraControl> CameraControlComponent;  // the main camera's view, found at start

  void onStart() override;
  void onFrame() override;

  // True when something took the action.
  bool Use();
  bool Command();

 private:
  const RayHit* aim(float range, int layerMask);
  std::vector<RayHit> hits_;
};

}  // namespace sd
