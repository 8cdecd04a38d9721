#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class Camera;
class RenderTexture;

// The TV intro of the first level: two cameras in the room show on a TV screen while the player's own view
// is off; `OnCamera` (a button of the intro panel, or a scene event) moves the view into the TV ("incamera"
// on the TV's animation player) and a second later hands over to the player: the room cameras draw to the
// screen again, the player, their camera and weapons come on and the TV goes.
class cameramovements : public Component {
 public:
  static void describe(TypeInfo<cameramovements>& t);

  Ref<Camera> Camera1;
  Ref<Camera> Camera2;
  Ref<SceneObject> CameraTV;
  Ref<RenderTexture> materialtv;  // the TV picture; carried for the content, not used by the intro
  Ref<SceneObject> Player;
  Ref<SceneObject> FpsCamera;
  Ref<SceneObject> Weapons;
  Ref<SceneObject> Cf2panel;

  void OnCamera();
  Routine intoTheTv();
};

}  // namespace sd
