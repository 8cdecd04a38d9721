/*
 * Checks how a hit becomes an effect, a sound, a mark and progress on a bar, by calling
 * WeaponEffects directly with hand-made hits; no ray is cast and no trigger is pulled. The tests
 * share ImpactLevel, whose open must come first, since effects and barObject are null until it has
 * run. A tagged collider then goes into the arena and is passed to ImpactEffects or wrapped in a
 * RayHit for BulletMarks. Outcomes are read back from impactObj, hitSound, the bar image's fill
 * and the number of decals in use.
 */
#include "player/weapon_effects.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damage/damage_level.h"
#include "engine/fx/decal_pool.h"
#include "engine/physics/collision_shape.h"
#include "engine/ui/ui_elements.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "scenario/progress_bar_script.h"
#include "support/world_steps.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;
using test::Npc;

// A level with the impact handling on the player, a scenario bar, and a target of a given tag.
struct ImpactLevel : DamageLevel {
  WeaponEffects* effects = nullptr;
  SceneObject* barObject = nullptr;

  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    DamageLevel::open(keys);
    SceneObject& holder = world.createObject("Effects");
    // The holder is inactive while the component is added and its three templates are assigned, so
    // they are already set when it is switched on. The templates are told apart by pointer later,
    // which is how a test knows which material was chosen.
    holder.setActive(false);
    effects = &holder.add<WeaponEffects>();
    effects->fleshImpact = world.content().templateObject("fx_blood");
    effects->dirtImpact = world.content().templateObject("fx_dust");
    effects->woodImpact = world.content().templateObject("fx_splinters");
    holder.setActive(true);
    barObject = &world.createObject("Bar");
    barObject->add<UiImage>().filled = true;
    barObject->add<ProgressBarScript>();
    // A frame passes before a test uses the new components, so work they do in their first frame
    // is over.
    world.step(kFrame);
  }
  float bar() const { return barObject->get<UiImage>()->fillAmount; }
  // The tag also serves as the object's name. Targets stand at one fixed spot, one unit up and
  // four along +z from the arena's origin, so two of them in a level would overlap. The world owns
  // the object; the returned reference is good while that object lives.
  CollisionShape& target(const char* tag, int layer = 0) {
    SceneObject& o = world.createObject(tag);
    o.setTag(tag);
    o.setLayer(layer);
    o.placement().setPosition(test::kArena + glm::vec3(0.f, 1.f, 4.f));
    return o.add<BoxShape>();
  }
  // Sets the current weapon by writing the pointer, so there is no selecting or drawing to wait
  // for. A second call makes another TestGun and leaves the first one in the world.
  void holdWeaponOfDamage(int damage) {
    PlayerWeapons* weapons = player->PlayerWeaponsComponent.get();
    WeaponBehavior& w = world.createObject("TestGun").add<WeaponBehavior>();
    w.damage = damage;
    weapons->CurrentWeaponBehaviorComponent = &w;
  }
};

TEST(WeaponEffects, TheSlenderBarStepFollowsTheWeaponsDamageAndThePlayersProgress) {
  // The step is the damage over a divisor that grows with progress. Damage 50 gives 0.05 at unlock
  // 1 to 10 (divisor 1000), 0.005 at 11 to 20 (10000) and 0.0005 from 21 (100000); the pairs 10/11
  // and 20/21 pin the edges. Damage 60 at 15 gives 60 / 10000 = 0.006. Zero and negative progress
  // give no step.
  struct Case {
    int damage, unlock;
    float step;
  } cases[] = {{60, 15, 0.006f}, {50, 5, 0.05f},  {50, 30, 0.0005f}, {50, 0, 0.f},     {50, -3, 0.f},
               {50, 1, 0.05f},   {50, 10, 0.05f}, {50, 11, 0.005f},  {50, 20, 0.005f}, {50, 21, 0.0005f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WeaponEffects::slenderBarStep(c.damage, c.unlock), c.step);
}

TEST(WeaponEffects, ShotsAtTheSlenderFigureFillItsBarByTheWeaponAndProgress) {
  struct Case {
    int unlock;
    float filled;
  } cases[] = {{15, 0.006f}, {0, 0.f}};
  for (const Case& c : cases) {
    // A new level per case starts the bar at zero and lets the unlock key be in place from the
    // opening.
    ImpactLevel l;
    l.open({{keys::Level, 1}, {keys::LevelUnlock, c.unlock}});
    l.holdWeaponOfDamage(60);
    CollisionShape& slender = l.target("Slender");
    l.effects->ImpactEffects(&slender, slender.worldCenter(), false, false, {0.f, 0.f, -1.f});
    EXPECT_NEAR(l.bar(), c.filled, 1e-6f) << c.unlock;
    EXPECT_EQ(l.effects->impactObj.get(), l.effects->fleshImpact.get()) << "the flesh effect either way";
    EXPECT_TRUE(l.effects->impactObj->activeSelf());
  }
}

TEST(WeaponEffects, EveryHitOnTheKidAddsATenthWhateverTheWeapon) {
  ImpactLevel l;
  // Progress 40 would shrink the slender step to damage / 100000, so a kid hit that used that rule
  // would show. Two hits of a tenth make 0.2, although one is a shot of 5 and the other a melee
  // blow of 500.
  l.open({{keys::Level, 1}, {keys::LevelUnlock, 40}});
  CollisionShape& kid = l.target("kid");
  for (int damage : {5, 500}) {
    l.holdWeaponOfDamage(damage);
    l.effects->ImpactEffects(&kid, kid.worldCenter(), false, damage > 100, {0.f, 0.f, -1.f});
  }
  EXPECT_FLOAT_EQ(l.bar(), 0.2f);
}

TEST(WeaponEffects, TheFirstHitOnBrianWakesHimWithTheFleshMeleeSoundAndLeavesNoMark) {
  ImpactLevel l;
  l.open({{keys::Level, 2}});
  // The zone hangs right under the character's root, whose brain the hit wakes.
  Npc brian = l.npc({.faction = 1});
  brian.chest->brian = true;
  brian.chest->object().setTag("Brian");
  l.world.step(kFrame);
  brian.brain->setEnabled(false);  // asleep until shot
  l.effects->fleshImpactSoundsMelee = {"melee_flesh", "other_flesh"};
  // Called to discard the sounds made so far, so that the later call returns what this hit caused.
  l.newSounds();
  CollisionShape* zone = brian.chest->object().get<CollisionShape>();
  const glm::vec3 at = zone->worldCenter();
  l.effects->ImpactEffects(zone, at, false, false, {0.f, 0.f, -1.f});
  EXPECT_TRUE(brian.brain->enabled());
  EXPECT_TRUE(brian.brain->brian);
  EXPECT_FALSE(zone->enabled()) << "the zone's hit reaction ran";
  // The hit is not flagged as melee and the zone is a body, yet the dust effect and the first clip
  // of the melee flesh list are expected. The second clip in the list shows that the choice falls
  // on the first.
  EXPECT_EQ(l.effects->impactObj.get(), l.effects->dirtImpact.get());
  EXPECT_EQ(l.effects->hitSound, "melee_flesh");
  l.world.step(kFrame);
  bool heard = false;
  for (const auto& s : l.newSounds())
    heard = heard || (s.clip == "melee_flesh" && glm::distance(s.position, at) < 1e-4f);
  EXPECT_TRUE(heard);
  // The mark is tried on the same zone after its hit reaction has disabled it; the pool must stay
  // empty.
  RayHit hit;
  hit.shape = zone;
  hit.object = &zone->object();
  hit.point = at;
  hit.normal = {0.f, 0.f, -1.f};
  l.effects->BulletMarks(hit, false);
  EXPECT_EQ(DecalPool::of(l.world).inUse(), 0u);
}

TEST(WeaponEffects, MarksAreLeftOnMaterialsButNeverOnFleshPickupsWaterUntaggedOrZones) {
  // Tag and layer both decide. Wood is marked on layer 10 but refused on 9 and 13, while Stone on
  // layer 0 is marked, so Exploder and Untagged on layer 0 are refused for their tags.
  struct Case {
    const char* tag;
    int layer;
    bool marked;
  } cases[] = {
      {"Wood", 10, true},     {"Metal", 10, true},         {"Stone", 0, true},     {"Dirt", 10, true},
      {"Glass", 10, true},    {"NoHitMark", 10, false},    {"PickUp", 10, false},  {"Flesh", 10, false},
      {"Slender", 10, false}, {"kid", 10, false},          {"Water", 10, false},   {"Exploder", 0, false},
      {"Brian", 10, false},   {"Interactable", 10, false}, {"Untagged", 0, false}, {"Wood", 9, false},
      {"Wood", 13, false},
  };
  for (const Case& c : cases) {
    ImpactLevel l;
    l.open({{keys::Level, 2}});
    CollisionShape& surface = l.target(c.tag, c.layer);
    RayHit hit;
    hit.shape = &surface;
    hit.object = &surface.object();
    hit.point = surface.worldCenter() + glm::vec3(0.f, 0.f, -0.5f);
    hit.normal = {0.f, 0.f, -1.f};
    l.effects->BulletMarks(hit, false);
    EXPECT_EQ(DecalPool::of(l.world).inUse(), c.marked ? 1u : 0u) << c.tag << " on layer " << c.layer;
  }
  ImpactLevel l;
  l.open({{keys::Level, 2}});
  l.effects->BulletMarks(RayHit{}, false);  // no collider at all
  EXPECT_EQ(DecalPool::of(l.world).inUse(), 0u);
}

TEST(WeaponEffects, TheImpactEffectOfTheMaterialShowsAtTheHitFacingTheSurfaceWithItsSound) {
  ImpactLevel l;
  l.open({{keys::Level, 2}});
  CollisionShape& plank = l.target("Wood", 10);
  const glm::vec3 at = plank.worldCenter() + glm::vec3(0.f, 0.f, -0.5f);
  l.newSounds();
  l.effects->ImpactEffects(&plank, at, false, false, {0.f, 0.f, -1.f});
  SceneObject* effect = l.effects->impactObj.get();
  // Stops the test here on null, because the following checks read through the pointer.
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect, l.effects->woodImpact.get());
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_NEAR(glm::distance(effect->placement().position(), at), 0.f, 1e-5f);
  // Both vectors have unit length, so a dot product of 1 means that the effect's forward axis
  // points along the surface normal.
  EXPECT_NEAR(glm::dot(effect->placement().forward(), glm::vec3(0.f, 0.f, -1.f)), 1.f, 1e-4f);
  EXPECT_EQ(l.effects->hitSound, "impact_wood");
  l.world.step(kFrame);
  bool heard = false;
  for (const auto& s : l.newSounds()) heard = heard || s.clip == "impact_wood";
  EXPECT_TRUE(heard);
  // A melee blow on the same wood has its own sound; the effect object is the same pooled one.
  l.effects->ImpactEffects(&plank, at, false, true, {0.f, 0.f, -1.f});
  EXPECT_EQ(l.effects->hitSound, "melee_hard");
  EXPECT_EQ(l.effects->impactObj.get(), effect);
}

}  // namespace
}  // namespace sd
