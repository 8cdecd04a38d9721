#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// Something that blows up: a red barrel (tag "Exploder"), a thrown grenade, a rocket, the charge on a
// robot. Damage wears `hitPoints` down; at 0 it detonates. A thrown grenade is armed with a fuse
// instead. The blast damages every NPC, prop, other explosive and the player within `radius` (falling
// off linearly to nothing at the edge, blocked by level geometry), pushes bodies away, shows
// `explosionEffect` (flash, smoke, sound) at the centre and removes this object.
//
// Explosives caught in a blast go off `chainDelay` seconds later, so a row of barrels ripples instead
// of going up in one frame.
class ExplosiveObject : public Component {
 public:
  static void describe(TypeInfo<ExplosiveObject>& t);

  float hitPoints = 10.f;            // damage it takes before it goes off
  float explosionDamage = 200.f;     // at the centre
  float radius = 6.f;                // metres; damage and push reach nothing beyond it
  float blastForce = 12.f;           // impulse at the centre, newton-seconds
  float chainDelay = 0.15f;          // seconds between being set off and the blast
  float fuseTime = 0.f;              // seconds an armed fuse burns (grenades); see Arm
  Ref<SceneObject> explosionEffect;  // template placed at the blast
  float effectTime = 4.f;            // seconds the effect stays
  Ref<SceneObject> instigator;       // who set it off; the attacker the blast names
  bool armed = false;                // a fuse is burning
  bool detonated = false;            // set off: the blast is due or done
  bool exploded = false;             // the blast has happened

  // Damage from a shot, a swing, an NPC or another blast; sets it off once `hitPoints` is used up.
  void ApplyDamage(float damage);
  // The detonation: a short wait (`chainDelay`), then the blast. It may run on another component (a
  // dying robot starts its charge this way); it does nothing if the explosive is gone by then.
  Routine Detonate();
  // Lights the fuse: the blast comes `seconds` from now (a cooked grenade has less left).
  void Arm(float seconds);
  // The blast, now.
  void Explode();

 private:
  Routine burnFuse(float seconds);
};

}  // namespace sd
