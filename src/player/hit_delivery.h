#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "player/hit_record.h"

namespace sd {

class World;
class WeaponEffects;
struct RayHit;

// What a hit landed on, as far as the game's rules tell targets apart.
enum class HitTarget {
  Nothing,    // no shape at all
  Geometry,   // the level itself: stops the shot, takes nothing
  Zone,       // a body part of an NPC (layer 13)
  Character,  // an object carrying NPC health itself
  Prop,       // a breakable prop (layers 0 and 1)
  Explosive,  // a barrel, a grenade
  Mine,
  Apple,   // a hanging prop that drops
  Player,  // the player's body or lean shape
};

// What became of a delivered hit.
struct HitOutcome {
  HitTarget target = HitTarget::Nothing;
  bool killed = false;      // this hit ended an NPC's life
  bool headshot = false;    // ... and it landed on a zone named "Head"
  Ref<SceneObject> victim;  // the NPC whose health took the hit, if any
};

// The size of a blast: full damage at the centre, falling linearly to nothing at `radius`.
struct Blast {
  glm::vec3 centre{0.f};
  float radius = 6.f;    // metres
  float damage = 200.f;  // at the centre
  float force = 12.f;    // impulse at the centre, newton-seconds
  Ref<SceneObject> attacker;
  Ref<SceneObject> source;  // the exploding object itself: it takes no part in its own blast
};

// The one way the player's weapons, arrows and explosives hurt things. A weapon finds the first shape
// it hits with `firstHit`, then hands the hit record to `deliver`, which picks the target's damage
// entry point by the game's rules (layer, brain state, the components the object carries) and pushes
// a physics body it hits. Blasts find every target in reach and deliver to each once.
class HitDelivery {
 public:
  // Layers of the game the player's shots test: props (0 and 1), level geometry (10), NPC hit zones
  // (13). The player's own body (11) and lean shape (20) are left out.
  static constexpr int kShotMask = (1 << 0) | (1 << 1) | (1 << 10) | (1 << 13);
  // Layers a blast reaches: the shots' layers and the player's body.
  static constexpr int kBlastMask = kShotMask | (1 << 11);
  // Layers that shield a target from a blast.
  static constexpr int kCoverMask = 1 << 10;

  // The one thing that takes the damage of a hit on that object: the player for the body and the lean
  // shape, an NPC's health for each of its zones, the object itself otherwise. Blasts and swings hurt
  // each receiver once.
  static const void* receiverOf(const SceneObject& struck);

  // What a hit on that object would act on; nothing is dealt.
  static HitTarget classify(const SceneObject& struck);

  // Deals the hit to the object struck (the object of the shape a cast hit). A kill by the player (or by
  // a blast the player set off) shows the player's kill pop-up above the body.
  static HitOutcome deliver(SceneObject& struck, const HitRecord& hit);

  // The look and sound of a player's hit where it landed, and its mark (`effects` may be null: none).
  static void impact(WeaponEffects* effects, const RayHit& hit, bool melee);
  // The impact effects of the player reached through the main camera, or null.
  static WeaponEffects* playerEffects(const World& world);

  // The nearest hit of a ray that is not part of `ignore` (the shooter's own rig), or null. The result
  // points into `hits` and lives as long as it.
  static const RayHit* firstHit(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                float range, int layerMask, const SceneObject* ignore,
                                std::vector<RayHit>& hits);

  // A blast: every target in reach and not behind level geometry takes the falloff share of the damage
  // once (an NPC once, whichever of its zones is nearest), bodies are pushed away from the centre.
  // Returns how many targets took damage.
  static int blast(World& world, const Blast& reach);
  // An explosive going off: its effect (a template, may be empty) shown at the blast's centre, the
  // exploding object destroyed at the end of the frame, and the blast delivered, which still sees the
  // object as its own source. Returns what `blast` returns.
  static int explode(SceneObject& self, const Ref<SceneObject>& effect, const Blast& reach);

  // The share of a blast at `distance` metres from its centre: 1 at the centre, 0 at the radius.
  static float falloff(float distance, float radius);
};

}  // namespace sd
