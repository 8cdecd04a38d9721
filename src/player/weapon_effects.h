#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ray_hit.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class CollisionShape;

// What the player's shots and melee blows do where they land. ImpactEffects shows the impact effect of the
// surface's material and plays one of its sounds, chosen by the tag of what was hit (melee blows have
// their own sound lists); the game targets act on top of that: "Slender" fills the slender bar, "kid" the
// kid's danger bar, and "Brian" wakes the scenario character. BulletMarks leaves a mark on the surface,
// except on flesh, pickups, water, untagged props and the game targets.
//
// Material tags: "Dirt", "Metal", "Wood", "Water", "Glass", "Flesh", "Stone"; any other tag counts as dirt.
class WeaponEffects : public Component {
 public:
  static void describe(TypeInfo<WeaponEffects>& t);

  // One pooled impact effect per material: switched off, moved to the hit and switched on again. A
  // template given here ("@fx_sparks") is copied once at start into the scene, and that copy is the pool.
  Ref<SceneObject> dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact, fleshImpact, stoneImpact;
  Ref<SceneObject> impactObj;  // the effect chosen for the last impact

  // Impact sounds per material, for shots and for melee blows.
  std::vector<std::string> dirtImpactSounds{"impact_dirt"}, metalImpactSounds{"impact_metal"},
      woodImpactSounds{"impact_wood"}, waterImpactSounds{"impact_water"}, glassImpactSounds{"impact_glass"},
      fleshImpactSounds{"impact_flesh"}, stoneImpactSounds{"impact_stone"};
  std::vector<std::string> dirtImpactSoundsMelee{"melee_hard"}, metalImpactSoundsMelee{"melee_hard"},
      woodImpactSoundsMelee{"melee_hard"}, waterImpactSoundsMelee{"impact_water"},
      glassImpactSoundsMelee{"impact_glass"}, fleshImpactSoundsMelee{"melee_flesh"},
      stoneImpactSoundsMelee{"melee_hard"};
  std::string hitSound;      // the sound chosen for the last impact
  float hitVolumeAmt = 1.f;  // its volume

  // Marks per material, for shots, and for melee blows on any material: decal kinds ("bullet", "melee",
  // "crack", ...), one picked at random for each mark.
  std::vector<std::string> dirtMarks{"bullet"}, metalMarks{"bullet"}, woodMarks{"bullet"},
      glassMarks{"crack"}, stoneMarks{"bullet"}, meleeMarks{"melee"};

  void onStart() override;

  void ImpactEffects(Ref<CollisionShape> hitcol, const glm::vec3& hitPoint, bool NpcAttack, bool meleeAttack,
                     const glm::vec3& rayNormal);
  void BulletMarks(const RayHit& hit, bool meleeAttack);

  // Whether a surface takes no mark (no shape, the NPC or pickup layers, or a tag that never shows one).
  static bool leavesNoMark(const CollisionShape* shape);
  // What a hit on the slender creature adds to its bar, by the weapon's damage and the player's progress.
  static float slenderBarStep(int weaponDamage, int levelUnlock);

 private:
  struct Material {
    Ref<SceneObject>* effect;
    std::vector<std::string>* sounds;
    std::vector<std::string>* meleeSounds;
  };
  Material materialOf(const std::string& tag);
  void wakeBrian(CollisionShape& hitcol);
  void showEffect(const glm::vec3& hitPoint, const glm::vec3& rayNormal);
  int currentWeaponDamage() const;
  void placeMark(const std::string& mark, const RayHit& hit);

  // Which clip and which mark: looks and sounds only, so they draw from a source of their own and never
  // change the game's random draws (the same seed plays the same game whatever the effects).
  Random cosmetic_{0x1f2e3d4cu};

  // The script form of BulletMarks: the ray hit as its shape, point and normal.
  void bulletMarksOperation(Ref<CollisionShape> hitcol, glm::vec3 point, glm::vec3 normal, bool meleeAttack);
};

}  // namespace sd
