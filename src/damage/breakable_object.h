#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class AI;
class ParticleEmitter;

// A prop that breaks (furniture, boxes, bottles). The player's weapons, arrows and explosives and the NPCs'
// weapons damage it; the hit that takes its health to 0 breaks it once: particles, its own break sound, the
// player's prop-destruction sound, in a scoring mode a reward of 50, 100 or 150 into "GoldLevel" shown on
// a kill panel, and the prop is destroyed at the end of the frame.
//
// Health starts at 150 when the prop is made and is set to 50 when it starts, so a hit that lands before
// its first frame works on 150.
class BreakableObject : public Component {
 public:
  static void describe(TypeInfo<BreakableObject>& t);

  float hitPoints = 150.f;              // current health; not editable
  Ref<ParticleEmitter> breakParticles;  // the particle system on the prop's own object, taken at start
  bool broken = false;                  // broken already: later lethal hits do nothing
  Ref<SceneObject> myTransform;         // own object, taken at start
  float sloMoKillChance = 0.5f;         // chance of slow motion when a non-NPC hit breaks it; not editable
  Ref<AI> AIComponent;                  // the brain on the same object, if any
  bool robot = false;                   // pays no reward

  void onStart() override;

  // `isgranny` marks a break by an NPC: the other kill panel, and never slow motion.
  void ApplyDamage(float damage, bool isgranny);

 private:
  void breakApart(bool isgranny);
};

}  // namespace sd
