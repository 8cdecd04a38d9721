#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// The score pop-ups of the player's kills, on the player: where the player's shot, blow, arrow or blast
// ends an NPC's life, a copy of `killPopup` (a template carrying `Score`) appears above the body, or of
// `headshotPopup` (carrying `Scoreheadshot`) when the lethal hit was on a zone named "Head". The pop-up
// itself pays its value into the score, the gold and the chosen weapon's ammunition as it appears.
class KillPopups : public Component {
 public:
  static void describe(TypeInfo<KillPopups>& t);

  Ref<SceneObject> killPopup;      // template
  Ref<SceneObject> headshotPopup;  // template
  float height = 2.2f;             // metres above the body's origin where the pop-up appears
  int shown = 0;                   // pop-ups made in this level

  // The pop-up of one kill at the body; a missing template shows nothing.
  void ShowKill(glm::vec3 bodyPosition, bool headshot);

  // The pop-ups of the player reached through the main camera, or null.
  static KillPopups* ofPlayer(const World& world);
};

}  // namespace sd
