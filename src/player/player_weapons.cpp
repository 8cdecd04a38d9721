/*
 * Turns the player's input into weapon changes, shots, swings and throws. Each unpaused frame,
 * onFrame applies switches and reloads, works out aim and guard, then lets handleTrigger decide,
 * by kind of weapon, when the fire control counts. WeaponBehavior::Fire is the gate for every
 * attack: it checks timing and ammunition and spends the round, and shoot, swing, launch or
 * throwGrenade runs only after it returns true. Rays report their hits through HitDelivery, while
 * projectiles are given their damage and owner when they are created. Recoil and zoom both act on
 * the shared camera, so they are updated last, even with no weapon in hand.
 */
#include "player/player_weapons.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/ray_hit.h"
#include "engine/render/mesh_view.h"
#include "engine/world.h"
#include "player/arrow_object.h"
#include "player/camera_control.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/input_control.h"
#include "player/weapon_effects.h"

namespace sd {

namespace {
constexpr float kMinDraw = 0.3f;                  // a bow released at once still shoots, at this share
constexpr float kMeleeRayStep = 15.f;             // degrees between the rays that sweep a swing's arc
constexpr float kScopeFov = 30.f;                 // zooms closer than this look through a scope: no model
constexpr glm::vec3 kMuzzle{0.15f, -0.1f, 0.6f};  // where projectiles leave, in the view's frame
}  // namespace

SD_REGISTER_COMPONENT(PlayerWeapons);

void PlayerWeapons::describe(TypeInfo<PlayerWeapons>& t) {
  t.field("weaponOrder", &PlayerWeapons::weaponOrder)
      .field("currentWeapon", &PlayerWeapons::currentWeapon)
      .field("firstWeapon", &PlayerWeapons::firstWeapon)
      .field("CurrentWeaponBehaviorComponent", &PlayerWeapons::CurrentWeaponBehaviorComponent)
      .field("FPSPlayerComponent", &PlayerWeapons::FPSPlayerComponent)
      .field("InputComponent", &PlayerWeapons::InputComponent)
      .field("CameraControlComponent", &PlayerWeapons::CameraControlComponent)
      .field("WeaponEffectsComponent", &PlayerWeapons::WeaponEffectsComponent)
      .field("recoilRecovery", &PlayerWeapons::recoilRecovery)
      .field("zoomSpeed", &PlayerWeapons::zoomSpeed)
      .field("throwUp", &PlayerWeapons::throwUp)
      .field("zoomed", &PlayerWeapons::zoomed)
      .field("cooking", &PlayerWeapons::cooking)
      .field("cookStartTime", &PlayerWeapons::cookStartTime)
      .field("drawing", &PlayerWeapons::drawing)
      .field("drawStartTime", &PlayerWeapons::drawStartTime)
      .field("spin", &PlayerWeapons::spin)
      .op("SelectWeapon", &PlayerWeapons::SelectWeapon)
      .op("SelectNext", &PlayerWeapons::SelectNext)
      .op("SelectPrevious", &PlayerWeapons::SelectPrevious)
      .op("Fire", &PlayerWeapons::Fire)
      .op("Reload", &PlayerWeapons::Reload);
}

// Gives null for an index out of range, an empty slot or an object without a WeaponBehavior, so
// SelectWeapon can treat all three as nothing to select.
WeaponBehavior* PlayerWeapons::weaponAt(int index) const {
  if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
  SceneObject* o = weaponOrder[static_cast<std::size_t>(index)].get();
  return o ? o->get<WeaponBehavior>() : nullptr;
}

// Runs after the referee's loadout (which happens as the scene loads), so ownership is final here.
void PlayerWeapons::onStart() {
  if (!FPSPlayerComponent) FPSPlayerComponent = object().getInParent<FPSPlayer>();
  if (!InputComponent) InputComponent = object().getInParent<InputControl>();
  if (!CameraControlComponent) CameraControlComponent = object().getInParent<CameraControl>();
  if (CameraControl* view = CameraControlComponent.get()) camera_ = view->object().get<Camera>();
  // The unzoomed field of view has to be read before zoomView first changes it. While it is 0, as
  // when no camera was found, zoomView does nothing.
  if (Camera* camera = camera_.get()) baseFov_ = camera->fieldOfView;
  if (FPSPlayer* player = FPSPlayerComponent.get()) {
    walker_ = player->object().get<FPSRigidBodyWalker>();
    if (!WeaponEffectsComponent) WeaponEffectsComponent = player->object().getInChildren<WeaponEffects>(true);
  }
  hits_.reserve(16);
  // Every weapon object starts hidden; selecting one shows it.
  for (auto& w : weaponOrder) setActiveIfSet(w, false);
  // Cleared so that the selection below starts from nothing: step then begins at slot 0 rather
  // than after a stale currentWeapon. If no weapon is owned it stays null, which is why its users
  // check it.
  CurrentWeaponBehaviorComponent = nullptr;
  if (!SelectWeapon(firstWeapon)) step(+1);
}

// Also runs its resets when the index is already current, so reselecting the same weapon drops a
// cooking grenade, a drawn string and the minigun's spin.
bool PlayerWeapons::SelectWeapon(int index) {
  WeaponBehavior* next = weaponAt(index);
  if (!next || !next->haveWeapon) return false;
  WeaponBehavior* current = CurrentWeaponBehaviorComponent.get();
  if (current && current != next) current->object().setActive(false);
  currentWeapon = index;
  next->object().setActive(true);
  CurrentWeaponBehaviorComponent = next;
  // A pin pulled or a string drawn goes back; a new weapon starts from rest.
  if (scoped_ && current && current != next) {
    // zoomView only touches the current weapon's model, so the parts it hid on the old weapon must
    // be shown again here, before that weapon is forgotten.
    std::vector<MeshView*> parts;
    current->object().getAllInChildren<MeshView>(parts, true);
    for (MeshView* part : parts) part->setEnabled(true);
  }
  scoped_ = false;
  cooking = drawing = zoomed = false;
  spin = 0.f;
  return true;
}

// Tries each slot once in the given direction, wrapping round, and stops at the first that can be
// selected. The last one tried is the starting slot itself, so with a single owned weapon the
// selection stays put.
void PlayerWeapons::step(int direction) {
  const int count = static_cast<int>(weaponOrder.size());
  if (count == 0) return;
  const int from = CurrentWeaponBehaviorComponent ? currentWeapon : (direction > 0 ? -1 : count);
  for (int i = 1; i <= count; ++i) {
    // The second modulo keeps the index positive, since % keeps the sign in C++: with 3 weapons,
    // going back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
    const int index = ((from + direction * i) % count + count) % count;
    if (SelectWeapon(index)) return;
  }
}

void PlayerWeapons::SelectNext() {
  step(+1);
}
void PlayerWeapons::SelectPrevious() {
  step(-1);
}

// Skips what handleTrigger does over time: a grenade leaves with its full fuse, a bow shoots at
// full strength and no spin-up is needed. The weapon's own timing and ammunition checks still
// apply.
void PlayerWeapons::Fire() {
  WeaponBehavior* w = CurrentWeaponBehaviorComponent.get();
  if (!w || !w->Fire()) return;
  if (w->isMelee())
    swing(*w);
  else if (w->isThrown())
    throwGrenade(*w, w->fuseTime, false);
  else if (w->isLauncher())
    launch(*w, 1.f);
  else
    shoot(*w);
}

void PlayerWeapons::Reload() {
  if (WeaponBehavior* w = CurrentWeaponBehaviorComponent.get()) w->Reload();
}

bool PlayerWeapons::blocking() const {
  const WeaponBehavior* w = CurrentWeaponBehaviorComponent.get();
  return w && w->blocking;
}

float PlayerWeapons::damageTakenFactor() const {
  const WeaponBehavior* w = CurrentWeaponBehaviorComponent.get();
  // The clamp keeps a guard from raising the damage or turning it negative: a factor of 1.4 counts
  // as 1, one of -0.2 as 0.
  return w && w->blocking ? std::clamp(w->blockFactor, 0.f, 1.f) : 1.f;
}

// The object named as attacker or shooter in every hit and projectile; without an FPSPlayer it is
// the root of this object's hierarchy.
SceneObject* PlayerWeapons::body() const {
  if (FPSPlayer* player = FPSPlayerComponent.get()) return &player->object();
  return &object().root();
}

glm::vec3 PlayerWeapons::viewOrigin() const {
  if (CameraControl* view = CameraControlComponent.get()) return view->object().placement().position();
  return object().placement().position();
}

glm::quat PlayerWeapons::viewRotation() const {
  if (CameraControl* view = CameraControlComponent.get()) return view->object().placement().rotation();
  return object().placement().rotation();
}

// Stance and movement multiply: a spread of 4 degrees becomes 2.8 when crouched, and 4.2 when also
// walking. Prone is tested first and wins over crouched.
float PlayerWeapons::spreadNow(const WeaponBehavior& w) const {
  float degrees = zoomed ? w.zoomSpread : w.spread;
  // A still, low shooter is steadier; one on the move is not.
  if (const FPSRigidBodyWalker* walker = walker_.get()) {
    if (walker->prone)
      degrees *= 0.5f;
    else if (walker->crouched)
      degrees *= 0.7f;
    const glm::vec3 v = walker->velocity;
    // Compares squared horizontal speed, so 0.25 means a speed of 0.5; vertical speed does not
    // count, and slow drift leaves the aim steady.
    if (v.x * v.x + v.z * v.z > 0.25f) degrees *= walker->sprintActive ? 2.f : 1.5f;
  }
  return std::max(degrees, 0.f);
}

HitOutcome PlayerWeapons::fireRay(const glm::vec3& origin, const glm::vec3& direction, float reach,
                                  const WeaponBehavior& w, bool melee) {
  const RayHit* hit =
      HitDelivery::firstHit(world(), origin, direction, reach, HitDelivery::kShotMask, body(), hits_);
  if (!hit) return {};
  HitRecord record;
  record.amount = static_cast<float>(w.damage);
  record.attacker = body();
  record.origin = origin;
  record.point = hit->point;
  record.direction = glm::normalize(direction);
  record.normal = hit->normal;
  record.force = w.force;
  record.isPlayer = true;
  record.melee = melee;
  const HitOutcome outcome = HitDelivery::deliver(*hit->object, record);
  HitDelivery::impact(WeaponEffectsComponent.get(), *hit, melee);
  return outcome;
}

void PlayerWeapons::shoot(WeaponBehavior& w) {
  const glm::vec3 origin = viewOrigin();
  const glm::quat view = viewRotation();
  // The spread is the cone's half angle: at 4 degrees a pellet can leave up to 4 degrees off the
  // view axis on any side.
  const float cone = glm::radians(spreadNow(w));
  // Each pellet is a ray of its own with the weapon's full damage, so 8 pellets of damage 10 can
  // deal 80 in all. A pellet count of 0 still fires one ray.
  for (int i = 0; i < std::max(w.pellets, 1); ++i) {
    // Evenly over the disc of the cone, not bunched at its centre.
    const float off = cone * std::sqrt(random().value());
    const float around = random().range(0.f, 6.2831853f);
    // At distance 1 along the view, an angle off the axis lies tan(off) to the side. The square
    // root above makes a draw of 0.25 land at half the cone's angle, so a quarter of the pellets
    // fall inside the inner half.
    const glm::vec3 local(std::tan(off) * std::cos(around), std::tan(off) * std::sin(around), 1.f);
    fireRay(origin, view * glm::normalize(local), w.range, w, false);
  }
  kickView(w);
}

void PlayerWeapons::swing(WeaponBehavior& w) {
  // The routine gets a Ref instead of the reference, because the weapon may be gone by the time
  // the blow lands.
  startRoutine("meleeBlow", landBlow(Ref<WeaponBehavior>(w)));
}

// The blow has two passes: the rays first collect what they meet, and damage is dealt only
// afterwards, so a target that is destroyed or moved by one hit cannot change what the remaining
// rays find.
Routine PlayerWeapons::landBlow(Ref<WeaponBehavior> weapon) {
  if (WeaponBehavior* w = weapon.get(); w && w->meleeHitTime > 0.f) co_await seconds(w->meleeHitTime);
  // Looked up again after the wait. WeaponBehavior clears meleeActive once meleeSwingDelay has
  // passed, so meleeHitTime has to be shorter than that delay for the blow to land.
  WeaponBehavior* w = weapon.get();
  // Put away or cut short: no blow.
  if (!w || w != CurrentWeaponBehaviorComponent.get() || !w->meleeActive) co_return;
  // Rays fan across the arc at eye height; each thing in reach takes the blow once.
  const glm::vec3 origin = viewOrigin();
  const glm::quat view = viewRotation();
  // An arc of 90 degrees gives 90 / 15 + 1 = 7 rays, from -45 to +45 degrees. Other arcs are
  // spread evenly as well: 80 degrees gives 6 rays, 16 degrees apart. An arc under 15 gives a
  // single ray straight ahead.
  const int rays = std::max(1, static_cast<int>(w->meleeArc / kMeleeRayStep) + 1);
  std::vector<Ref<SceneObject>> struck;
  std::vector<RayHit> blows;
  for (int i = 0; i < rays; ++i) {
    const float angle =
        rays == 1 ? 0.f : glm::radians(w->meleeArc) * (static_cast<float>(i) / (rays - 1) - 0.5f);
    const glm::vec3 direction = view * (glm::angleAxis(angle, glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1));
    const RayHit* hit = HitDelivery::firstHit(world(), origin, direction, w->meleeReach,
                                              HitDelivery::kShotMask, body(), hits_);
    if (!hit) continue;
    // Two body parts can lead to the same receiver, so duplicates are judged by receiver rather
    // than by the object hit; otherwise one swing could hurt an enemy once per limb.
    const void* receiver = HitDelivery::receiverOf(*hit->object);
    const bool seen = std::any_of(struck.begin(), struck.end(), [&](const Ref<SceneObject>& s) {
      return s && HitDelivery::receiverOf(*s) == receiver;
    });
    if (seen) continue;
    struck.push_back(Ref<SceneObject>(*hit->object));
    // Copied by value, because the next ray goes through hits_ again.
    blows.push_back(*hit);
    blows.back().normal = direction;  // carried along: the swing's direction for this blow
  }
  for (std::size_t i = 0; i < struck.size(); ++i) {
    SceneObject* target = struck[i].get();
    WeaponBehavior* still = weapon.get();
    // An earlier blow in this loop may have removed a later target or the weapon itself, so both
    // are checked for each blow.
    if (!target || !still) continue;
    HitRecord record;
    record.amount = static_cast<float>(still->damage);
    record.attacker = body();
    record.origin = origin;
    record.point = blows[i].point;
    record.direction = blows[i].normal;
    record.normal = -blows[i].normal;
    record.force = still->force;
    record.isPlayer = true;
    record.melee = true;
    HitDelivery::deliver(*target, record);
    RayHit mark = blows[i];
    mark.normal = -blows[i].normal;
    // The target may be on its way out after the damage; no mark is left on it then.
    if (mark.shape && !target->markedForDestruction())
      HitDelivery::impact(WeaponEffectsComponent.get(), mark, true);
  }
}

// Strength scales only the speed and is limited to 0.3 to 1 here, so callers may pass a longer
// draw than the weapon needs. Damage does not depend on it.
void PlayerWeapons::launch(WeaponBehavior& w, float strength) {
  SceneObject* model = w.projectile.get();
  if (!model) return;
  const glm::quat view = viewRotation();
  const glm::vec3 direction = view * glm::vec3(0, 0, 1);
  SceneObject& shot = world().instantiate(*model);
  shot.placement().setPosition(viewOrigin() + view * kMuzzle);
  shot.placement().setRotation(view);
  shot.setActive(true);
  const glm::vec3 velocity = direction * (w.projectileSpeed * std::clamp(strength, kMinDraw, 1.f));
  // An arrow gets its data before Launch sets it off, and handles its own velocity; other
  // projectiles are pushed through their physics body.
  if (ArrowObject* arrow = shot.get<ArrowObject>()) {
    arrow->damage = static_cast<float>(w.damage);
    arrow->shooter = body();
    arrow->bow = w.object();
    arrow->Launch(velocity);
  } else if (PhysicsBody* b = shot.get<PhysicsBody>()) {
    b->setVelocity(velocity);
  }
  if (ExplosiveObject* charge = shot.get<ExplosiveObject>()) {
    charge->explosionDamage = static_cast<float>(w.damage);
    charge->instigator = body();
  }
  kickView(w);
}

// With inHand the grenade appears at the eye and gets no velocity, since its fuse has already run
// out; otherwise it leaves from the muzzle offset.
void PlayerWeapons::throwGrenade(WeaponBehavior& w, float fuseLeft, bool inHand) {
  SceneObject* model = w.projectile.get();
  if (!model) return;
  const glm::quat view = viewRotation();
  const glm::vec3 forward = view * glm::vec3(0, 0, 1);
  SceneObject& grenade = world().instantiate(*model);
  grenade.placement().setPosition(inHand ? viewOrigin() : viewOrigin() + view * kMuzzle);
  grenade.setActive(true);
  if (!inHand)
    if (PhysicsBody* b = grenade.get<PhysicsBody>()) {
      // With a speed of 10 and a throwUp of 0.25, 2.5 is added straight up in world space,
      // whatever the view's pitch. The player's own velocity comes on top, so a throw on the run
      // carries further.
      glm::vec3 velocity = forward * w.projectileSpeed + glm::vec3(0, w.projectileSpeed * throwUp, 0);
      if (const FPSRigidBodyWalker* walker = walker_.get()) velocity += walker->velocity;
      b->setVelocity(velocity);
    }
  if (ExplosiveObject* charge = grenade.get<ExplosiveObject>()) {
    charge->explosionDamage = static_cast<float>(w.damage);
    charge->instigator = body();
    charge->Arm(std::max(fuseLeft, 0.f));
  }
}

// A lower pitch looks further up. Only the upward part goes into the debt, so the random sideways
// push, at most 0.3 of the recoil either way, stays for the player to correct.
void PlayerWeapons::kickView(const WeaponBehavior& w) {
  CameraControl* view = CameraControlComponent.get();
  if (!view || w.recoil <= 0.f) return;
  const float sideways = random().range(-0.3f, 0.3f) * w.recoil;
  view->SetView(view->yaw + sideways, view->pitch - w.recoil);
  recoilDebt_ += w.recoil;
}

void PlayerWeapons::settleView(float dt) {
  CameraControl* view = CameraControlComponent.get();
  if (!view || recoilDebt_ <= 0.f) return;
  // Never pays back more than is owed, so the view does not sink below where it started: at 10
  // degrees per second and a 0.02 s frame, 0.2 degrees return per frame.
  const float back = std::min(recoilDebt_, recoilRecovery * dt);
  recoilDebt_ -= back;
  view->SetView(view->yaw, view->pitch + back);
}

void PlayerWeapons::zoomView(float dt) {
  Camera* camera = camera_.get();
  if (!camera || baseFov_ <= 0.f) return;
  const WeaponBehavior* w = CurrentWeaponBehaviorComponent.get();
  const float target = zoomed && w ? w->zoomFov : baseFov_;
  // Moves by a share of the remaining gap: at zoomSpeed 6 and a 0.02 s frame that is 0.12, so from
  // 60 towards 20 the first step reaches 55.2. Capping the share at 1 prevents overshoot in a long
  // frame, and the snap below ends the approach.
  camera->fieldOfView += (target - camera->fieldOfView) * std::min(1.f, zoomSpeed * dt);
  if (std::abs(camera->fieldOfView - target) < 0.05f) camera->fieldOfView = target;
  // Through a scope the weapon is not in view.
  const bool scoped = w && zoomed && w->zoomFov < kScopeFov && camera->fieldOfView < kScopeFov + 5.f;
  if (scoped != scoped_ && w) {
    scoped_ = scoped;
    std::vector<MeshView*> parts;
    w->object().getAllInChildren<MeshView>(parts, true);
    for (MeshView* part : parts) part->setEnabled(!scoped);
  }
}

// Thrown weapons and bows act on release, so they keep state between frames and return early. The
// rest act at once, with melee and automatic weapons repeating while fire is held.
void PlayerWeapons::handleTrigger(WeaponBehavior& w, const InputControl& in) {
  const float now = static_cast<float>(time().time());
  if (w.isThrown()) {
    if (!cooking && in.firePress && w.ready()) {
      cooking = true;
      cookStartTime = now;
    }
    if (!cooking) return;
    const float cooked = now - cookStartTime;
    // Tested before the release, so letting go in the very frame the fuse ends is too late. A 4 s
    // fuse released after 1.5 s leaves 2.5 s in flight.
    if (cooked >= w.fuseTime) {
      // Held too long: it goes off in the hand.
      cooking = false;
      if (w.Fire()) throwGrenade(w, 0.f, true);
    } else if (!in.fireHold) {
      cooking = false;
      if (w.Fire()) throwGrenade(w, w.fuseTime - cooked, false);
    }
    return;
  }
  if (w.isLauncher() && w.drawTime > 0.f) {
    if (!drawing && in.firePress && w.ready()) {
      drawing = true;
      drawStartTime = now;
    }
    if (drawing && !in.fireHold) {
      drawing = false;
      // Runs in a line from 0.3 to 1: half of the draw time gives 0.3 + 0.7 * 0.5 = 0.65. Holding
      // longer goes above 1, which launch cuts back.
      const float strength = kMinDraw + (1.f - kMinDraw) * (now - drawStartTime) / w.drawTime;
      if (w.Fire()) launch(w, strength);
    }
    return;
  }
  if (w.isMelee()) {
    if (in.fireHold && !w.blocking && w.Fire()) swing(w);
    return;
  }
  if (w.spinUpTime > 0.f) {
    const float dt = time().deltaTime();
    // Winds down as fast as it winds up, so letting go briefly costs only that much time. No round
    // is spent until the spin is complete.
    spin = in.fireHold ? std::min(spin + dt, w.spinUpTime) : std::max(spin - dt, 0.f);
    if (spin < w.spinUpTime) return;
  }
  if (!(w.automatic ? in.fireHold : in.firePress)) return;
  if (!w.Fire()) return;
  if (w.isLauncher())
    launch(w, 1.f);
  else
    shoot(w);
}

void PlayerWeapons::onFrame() {
  // A paused world takes no weapon input.
  if (time().timeScale() <= 0.f) return;
  const float dt = time().deltaTime();
  const InputControl* in = InputComponent.get();
  const FPSPlayer* player = FPSPlayerComponent.get();
  // Health below 1 counts as dead, so 0.5 is not enough to act. Without an FPSPlayer the weapons
  // stay usable.
  const bool alive = !player || player->hitPoints >= 1.f;
  if (in && alive) {
    if (in->selectNextPress) SelectNext();
    if (in->selectPreviousPress) SelectPrevious();
    if (in->reloadPress) Reload();
  }
  // Fetched after the switches above, so the trigger works on the newly selected weapon. Aim and
  // guard are settled before handleTrigger because the spread and the melee check read them in the
  // same frame.
  if (WeaponBehavior* w = CurrentWeaponBehaviorComponent.get()) {
    const bool aim = in && alive && in->zoomHold;
    zoomed = aim && !w->isMelee() && w->zoomFov > 0.f && !w->reloading;
    w->blocking = aim && w->isMelee() && !w->meleeActive;
    if (in && alive) handleTrigger(*w, *in);
  }
  settleView(dt);
  zoomView(dt);
}

}  // namespace sd
