#pragma once

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"

namespace sd {

class PhysicsBody;

// One hit as the player's weapons, arrows and explosives hand it to whatever they struck. Every damage
// entry point of the game takes some of these values; the hit delivery picks the ones each needs.
//
//   amount      damage before the target's own factors (hit zones scale it for the player's hits)
//   attacker    the object that dealt it: the player's body for the player's weapons, the explosive's
//               last instigator for blasts; may be empty for the world itself
//   origin      where it came from: the shooter's eye, the blast's centre (NPCs turn to it, corpses
//               are pushed away from it)
//   point       world position of the impact, metres
//   direction   unit direction the hit travelled (from the attacker towards the point); zero when unknown
//   normal      surface normal at the point, facing the attacker (impact effects and marks)
//   force       push given to a physics body at the point, newton-seconds (0: none)
//   isPlayer    dealt by the player (weapons and arrows), so hit zones apply their factor
//   melee       a swing (knife, katana, shield, bat): other impact sounds and marks
//   explosion   a blast: NPCs take it as an explosion, zones pass it unscaled
//   projectile  an arrow: it wakes the scenario character "brian" where it strikes one
struct HitRecord {
  float amount = 0.f;
  Ref<SceneObject> attacker;
  glm::vec3 origin{0.f};
  glm::vec3 point{0.f};
  glm::vec3 direction{0.f};
  glm::vec3 normal{0.f};
  float force = 0.f;
  bool isPlayer = false;
  bool melee = false;
  bool explosion = false;
  bool projectile = false;
};

}  // namespace sd
