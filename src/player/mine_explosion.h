#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class CollisionShape;

// A land mine: a trigger shape on its object. It blows `triggerDelay` seconds after the player or an
// NPC steps on it, or at once when shot or caught in a blast, whatever the damage (a mine has no
// health). The blast is the same as an explosive's: `damage` at the centre falling off to nothing at
// `radius`, pushing bodies, showing `explosionEffect`; then the mine is gone.
class MineExplosion : public Component {
 public:
  static void describe(TypeInfo<MineExplosion>& t);

  float damage = 250.f;              // at the centre
  float radius = 5.f;                // metres
  float blastForce = 14.f;           // impulse at the centre, newton-seconds
  float triggerDelay = 0.3f;         // seconds from being stepped on to the blast
  Ref<SceneObject> explosionEffect;  // template placed at the blast
  float effectTime = 4.f;            // seconds the effect stays
  bool triggered = false;            // stepped on, shot or caught: the blast is due or done
  bool exploded = false;

  void onTriggerEnter(CollisionShape& other) override;
  // Any damage sets the mine off; the amount does not matter.
  void ApplyDamage(float damage);
  void Explode();

 private:
  Routine fuse(float seconds);
};

}  // namespace sd
