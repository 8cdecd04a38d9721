#pragma once

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class PhysicsBody;
struct Contact;

// A hit zone on one body part of an NPC (head, chest, limb), on a collision shape in layer 13 with a
// physics body. It scales the player's damage by `damageMultiplier` (a head carries a large one, a limb a
// small one) and hands every hit to the NPC's CharacterDamage. A living NPC's zones stop colliding with
// the zones of dead NPCs they touch. Zones of the scenario character "brian" play its hit reaction.
class LocationDamage : public Component {
 public:
  static void describe(TypeInfo<LocationDamage>& t);

  Ref<AI> AIComponent;             // the brain of this body part's NPC; set in the editor, never looked up
  float damageMultiplier = 1.f;    // factor on the player's damage on this body part
  float damageForce = 2.75f;       // passed on as the hit's body force
  Ref<SceneObject> scream;         // shown at the zone's first hit reaction
  bool screamState = false;        // the scream has been shown; cleared at enable
  float sloMoKillChance = 0.f;     // no behaviour
  float sloMoTime = 0.9f;          // no behaviour
  bool brian = false;              // belongs to the scenario character "brian"
  bool granny = false;             // no behaviour
  Ref<SceneObject> myTransform;    // own object, taken at enable
  Ref<PhysicsBody> thisRigidBody;  // the body on this object, taken at enable; passed on as the hit body

  void onEnable() override;
  void onCollisionEnter(Contact& contact) override;

  void ApplyDamage(float damage, const glm::vec3& attackDir, const glm::vec3& attackerPos,
                   Ref<SceneObject> attacker, bool isPlayer, bool isExplosion);
  // The hit reaction of a "brian" zone (the caller wakes the character), and the scream shown once.
  void hitbrian();
  // Switches the zone's collision shape off for 3 s.
  Routine enablecollider();
};

}  // namespace sd
