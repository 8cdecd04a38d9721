/*
 * Turns a landed shot or blow into what the player sees and hears: an impact effect, a clip,
 * progress on two bars, and a surface mark. The two entry points, ImpactEffects and BulletMarks,
 * are independent and neither calls the other. ImpactEffects maps the hit object's tag to a
 * material, leaves its choice in `impactObj` and `hitSound`, and then shows and plays from those
 * fields. BulletMarks filters out surfaces that take no mark, picks a decal kind and hands it to
 * the decal pool. Templates have to pass through onStart first, because showEffect moves and
 * switches the very object that the field refers to.
 */
#include "player/weapon_effects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "damage/location_damage.h"
#include "engine/audio/play_audio_at_pos.h"
#include "engine/fx/decal_pool.h"
#include "engine/physics/collision_shape.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "scenario/progress_bar_script.h"

namespace sd {

SD_REGISTER_COMPONENT(WeaponEffects);

void WeaponEffects::describe(TypeInfo<WeaponEffects>& t) {
  t.field("dirtImpact", &WeaponEffects::dirtImpact)
      .field("metalImpact", &WeaponEffects::metalImpact)
      .field("woodImpact", &WeaponEffects::woodImpact)
      .field("waterImpact", &WeaponEffects::waterImpact)
      .field("glassImpact", &WeaponEffects::glassImpact)
      .field("fleshImpact", &WeaponEffects::fleshImpact)
      .field("stoneImpact", &WeaponEffects::stoneImpact)
      .field("impactObj", &WeaponEffects::impactObj)
      .field("dirtImpactSounds", &WeaponEffects::dirtImpactSounds)
      .field("metalImpactSounds", &WeaponEffects::metalImpactSounds)
      .field("woodImpactSounds", &WeaponEffects::woodImpactSounds)
      .field("waterImpactSounds", &WeaponEffects::waterImpactSounds)
      .field("glassImpactSounds", &WeaponEffects::glassImpactSounds)
      .field("fleshImpactSounds", &WeaponEffects::fleshImpactSounds)
      .field("stoneImpactSounds", &WeaponEffects::stoneImpactSounds)
      .field("dirtImpactSoundsMelee", &WeaponEffects::dirtImpactSoundsMelee)
      .field("metalImpactSoundsMelee", &WeaponEffects::metalImpactSoundsMelee)
      .field("woodImpactSoundsMelee", &WeaponEffects::woodImpactSoundsMelee)
      .field("waterImpactSoundsMelee", &WeaponEffects::waterImpactSoundsMelee)
      .field("glassImpactSoundsMelee", &WeaponEffects::glassImpactSoundsMelee)
      .field("fleshImpactSoundsMelee", &WeaponEffects::fleshImpactSoundsMelee)
      .field("stoneImpactSoundsMelee", &WeaponEffects::stoneImpactSoundsMelee)
      .field("hitSound", &WeaponEffects::hitSound)
      .field("hitVolumeAmt", &WeaponEffects::hitVolumeAmt)
      .field("dirtMarks", &WeaponEffects::dirtMarks)
      .field("metalMarks", &WeaponEffects::metalMarks)
      .field("woodMarks", &WeaponEffects::woodMarks)
      .field("glassMarks", &WeaponEffects::glassMarks)
      .field("stoneMarks", &WeaponEffects::stoneMarks)
      .field("meleeMarks", &WeaponEffects::meleeMarks)
      .op("ImpactEffects", &WeaponEffects::ImpactEffects)
      .op("BulletMarks", &WeaponEffects::bulletMarksOperation);
}

namespace {

// Tags are compared exactly, case included. Flesh and water need to be here: they have no mark
// list of their own and would otherwise fall through to the dirt marks.
constexpr std::array<std::string_view, 10> kTagsWithoutMarks = {
    "NoHitMark", "PickUp",   "Flesh", "Slender",      "kid",
    "Water",     "Exploder", "Brian", "Interactable", "Untagged"};

}  // namespace

void WeaponEffects::onStart() {
  // Effects given as templates get their one pooled copy, placed in the scene (not under this object,
  // which moves with the player) and kept hidden until the first impact.
  for (Ref<SceneObject>* effect :
       {&dirtImpact, &metalImpact, &woodImpact, &waterImpact, &glassImpact, &fleshImpact, &stoneImpact}) {
    // `effect` points at the member itself, so storing the copy through it redirects the field
    // from the template to the pooled object.
    SceneObject* model = effect->get();
    if (!model) continue;
    bool inScene = false;
    // An object counts as placed when its root is among the scene's or the kept roots. Such an
    // effect is used as it stands: neither copied nor hidden here.
    for (const auto& root : world().sceneRoots()) inScene = inScene || root.get() == &model->root();
    for (const auto& root : world().keptRoots()) inScene = inScene || root.get() == &model->root();
    if (inScene) continue;
    SceneObject& pooled = world().instantiate(*model);
    pooled.setActive(false);
    *effect = &pooled;
  }
}

// The result points into this component's own fields, so nothing is copied and an effect replaced
// in onStart is picked up. The chain ends in dirt, which also serves untagged objects.
WeaponEffects::Material WeaponEffects::materialOf(const std::string& tag) {
  if (tag == "Metal") return {&metalImpact, &metalImpactSounds, &metalImpactSoundsMelee};
  if (tag == "Wood") return {&woodImpact, &woodImpactSounds, &woodImpactSoundsMelee};
  if (tag == "Water") return {&waterImpact, &waterImpactSounds, &waterImpactSoundsMelee};
  if (tag == "Glass") return {&glassImpact, &glassImpactSounds, &glassImpactSoundsMelee};
  if (tag == "Flesh" || tag == "Slender" || tag == "kid")
    return {&fleshImpact, &fleshImpactSounds, &fleshImpactSoundsMelee};
  if (tag == "Stone") return {&stoneImpact, &stoneImpactSounds, &stoneImpactSoundsMelee};
  return {&dirtImpact, &dirtImpactSounds, &dirtImpactSoundsMelee};
}

// The step shrinks tenfold per tier of `levelUnlock`. With damage 10, a level of 5 gives 0.01, 15
// gives 0.001 and 25 gives 0.0001; zero or below gives nothing.
float WeaponEffects::slenderBarStep(int weaponDamage, int levelUnlock) {
  const float d = static_cast<float>(weaponDamage);
  if (levelUnlock <= 0) return 0.f;
  if (levelUnlock <= 10) return d * 0.001f;
  if (levelUnlock <= 20) return d * 0.0001f;
  return d * 0.00001f;
}

// Follows player, weapon set and current weapon, giving 0 if a link is absent. That makes the bar
// step 0, so ImpactEffects leaves the bar alone.
int WeaponEffects::currentWeaponDamage() const {
  const FPSPlayer* player = CameraControl::mainPlayer(world());
  const PlayerWeapons* weapons = player ? player->PlayerWeaponsComponent.get() : nullptr;
  const WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehaviorComponent.get() : nullptr;
  return weapon ? weapon->damage : 0;
}

void WeaponEffects::ImpactEffects(Ref<CollisionShape> hitcol, const glm::vec3& hitPoint, bool,
                                  bool meleeAttack, const glm::vec3& rayNormal) {
  if (!hitcol) return;
  const std::string& tag = hitcol->object().tag();
  ProgressBarScript* bar = ProgressBarScript::Instance.get();

  if (tag == "Brian") {
    impactObj = dirtImpact;
    // This target pairs the dirt effect with the first melee flesh clip, for shots as well as
    // blows. The empty test matters because front() on an empty vector is undefined.
    hitSound = fleshImpactSoundsMelee.empty() ? std::string() : fleshImpactSoundsMelee.front();
    wakeBrian(*hitcol);
  } else {
    const Material m = materialOf(tag);
    impactObj = *m.effect;
    const std::vector<std::string>& sounds = meleeAttack ? *m.meleeSounds : *m.sounds;
    // The list size is passed as the upper bound, so this relies on range() excluding it. An empty
    // list yields an empty name, which skips playback below.
    hitSound = sounds.empty() ? std::string() : sounds[cosmetic_.range(0, static_cast<int>(sounds.size()))];
    if (tag == "Slender") {
      const float step = slenderBarStep(currentWeaponDamage(), prefs().get(keys::LevelUnlock));
      if (step != 0.f && bar) bar->AddValue(step);
    } else if (tag == "kid") {
      if (bar) bar->AddValuekid(0.1f);
    }
  }
  showEffect(hitPoint, rayNormal);
  if (!hitSound.empty())
    PlayAudioAtPos::PlayClipAt(world(), hitSound, hitPoint, hitVolumeAmt, 1.f, 1.f, 1.f, 500.f);
}

void WeaponEffects::wakeBrian(CollisionShape& hitcol) {
  // The AI is looked up on the parent of the object that was hit, while the damage zone is looked
  // up on the hit object itself. Either may be absent without stopping the other.
  if (SceneObject* parent = hitcol.object().parent()) {
    if (AI* brain = parent->get<AI>()) {
      brain->setEnabled(true);
      brain->brian = true;
    }
  }
  if (LocationDamage* zone = hitcol.object().get<LocationDamage>()) zone->hitbrian();
}

void WeaponEffects::showEffect(const glm::vec3& hitPoint, const glm::vec3& rayNormal) {
  SceneObject* effect = impactObj.get();
  if (!effect) return;
  // Switching off first gives a second hit a new off-to-on change even while the effect still
  // shows. Each material has one object, so that hit also takes it away from the earlier spot.
  effect->setActive(false);
  effect->placement().setPosition(hitPoint);
  // A zero normal has no direction to look along, so the effect keeps its previous rotation.
  if (glm::dot(rayNormal, rayNormal) > 0.f) effect->placement().setRotation(lookRotation(rayNormal));
  effect->setActive(true);
}

bool WeaponEffects::leavesNoMark(const CollisionShape* shape) {
  if (!shape) return true;
  const SceneObject& o = shape->object();
  // Layers are tested before tags, so even a "Metal" object on one of these layers takes no mark.
  if (o.layer() == 9 || o.layer() == 13) return true;
  return std::find(kTagsWithoutMarks.begin(), kTagsWithoutMarks.end(), o.tag()) != kTagsWithoutMarks.end();
}

void WeaponEffects::BulletMarks(const RayHit& hit, bool meleeAttack) {
  // leavesNoMark also rejects a null shape, which is what allows the dereference on the next line.
  if (leavesNoMark(hit.shape) || !hit.object) return;
  const std::string& tag = hit.shape->object().tag();
  const std::vector<std::string>* marks = &dirtMarks;
  if (meleeAttack)
    marks = &meleeMarks;
  else if (tag == "Metal")
    marks = &metalMarks;
  else if (tag == "Wood")
    marks = &woodMarks;
  else if (tag == "Glass")
    marks = &glassMarks;
  else if (tag == "Stone")
    marks = &stoneMarks;
  if (marks->empty()) return;
  const std::string& mark = (*marks)[cosmetic_.range(0, static_cast<int>(marks->size()))];
  placeMark(mark, hit);
}

void WeaponEffects::placeMark(const std::string& mark, const RayHit& hit) {
  // The tint follows the tag of `hit.object`, whereas BulletMarks chose the mark by the tag of the
  // shape's object. A hit built by bulletMarksOperation has the same object for both.
  const std::string& tag = hit.object->tag();
  // Holes look like the material they are punched into.
  Color tint{0.12f, 0.1f, 0.08f, 1.f};
  if (tag == "Metal")
    tint = {0.3f, 0.3f, 0.32f, 1.f};
  else if (tag == "Wood")
    tint = {0.22f, 0.14f, 0.07f, 1.f};
  else if (tag == "Glass")
    tint = {0.92f, 0.96f, 1.f, 0.9f};
  else if (tag == "Stone")
    tint = {0.2f, 0.2f, 0.2f, 1.f};
  // The last argument goes by the kind's name, not by the attack: "melee" passes 0.14 and every
  // other kind 0.07, whichever list it came from.
  DecalPool::of(world()).place(*hit.object, hit.point, hit.normal, mark, tint,
                               mark == "melee" ? 0.14f : 0.07f);
}

void WeaponEffects::bulletMarksOperation(Ref<CollisionShape> hitcol, glm::vec3 point, glm::vec3 normal,
                                         bool meleeAttack) {
  RayHit hit;
  hit.shape = hitcol.get();
  // A null shape leaves the object null too, and BulletMarks then returns without placing
  // anything.
  hit.object = hit.shape ? &hit.shape->object() : nullptr;
  hit.point = point;
  hit.normal = normal;
  BulletMarks(hit, meleeAttack);
}

}  // namespace sd
