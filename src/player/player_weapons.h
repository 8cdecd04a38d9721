#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "player/hit_delivery.h"
#include "player/weapon_behavior.h"

namespace sd {

class Camera;
class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class InputControl;
class WeaponEffects;
struct RayHit;

// The player's weapon set. `weaponOrder` lists the weapon objects by weapon number (the shop's "Weapon"
// values index it); the current one is the only weapon object shown. Only owned weapons can be selected.
//
// It turns the controls into shots: guns cast from the view centre (the main camera) within their
// spread, the shotgun many pellets at once, and kick the view up by their recoil, which then settles
// back; aim zooms the view of weapons that have a zoom (the sniper far, rifles a little) and tightens
// their spread, and raises a melee weapon or the shield as a guard. Melee weapons land their blow a
// moment into the swing on what lies within reach across their arc. The bow draws while fire is held
// and shoots an arrow on release, stronger the longer the draw; grenades cook while fire is held (the
// fuse burns from the moment the pin is pulled) and are thrown on release, or go off in the hand. All
// hits go through the one hit delivery.
class PlayerWeapons : public Component {
 public:
  static void describe(TypeInfo<PlayerWeapons>& t);

  std::vector<Ref<SceneObject>> weaponOrder;
  int currentWeapon = 0;  // index into weaponOrder
  int firstWeapon = 0;    // preferred weapon at level start, if owned
  Ref<WeaponBehavior> CurrentWeaponBehaviorComponent;
  Ref<FPSPlayer> FPSPlayerComponent;
  Ref<InputControl> InputComponent;
  Ref<CameraControl> CameraControlComponent;  // the view the shots leave from; found in the parents
  Ref<WeaponEffects> WeaponEffectsComponent;  // impact effects and marks; found on the player at start
  float recoilRecovery = 10.f;                // degrees per second the view settles back after recoil
  float zoomSpeed = 6.f;      // how fast the view closes in and opens again, per second (share)
  float throwUp = 0.25f;      // share of a throw's speed that goes upward, for an arc
  bool zoomed = false;        // aim is held with a weapon that zooms
  bool cooking = false;       // a grenade's pin is out
  float cookStartTime = 0.f;  // game time the pin came out
  bool drawing = false;       // the bow is drawn
  float drawStartTime = 0.f;
  float spin = 0.f;  // seconds the minigun has spun up

  void onStart() override;
  void onFrame() override;

  // Selects the weapon at that index when it is owned; false (and nothing changes) otherwise.
  bool SelectWeapon(int index);
  void SelectNext();
  void SelectPrevious();
  // One shot, swing, arrow or throw of the current weapon, as a press and release of fire would.
  void Fire();
  void Reload();

  WeaponBehavior* weaponAt(int index) const;
  // Whether the player holds a guard up now (blocking with a melee weapon or the shield).
  bool blocking() const;
  // The share of damage the player takes now: 1, or the guarding weapon's block factor.
  float damageTakenFactor() const;

 private:
  void step(int direction);
  void handleTrigger(WeaponBehavior& w, const InputControl& in);
  void shoot(WeaponBehavior& w);
  void swing(WeaponBehavior& w);
  Routine landBlow(Ref<WeaponBehavior> weapon);
  void launch(WeaponBehavior& w, float strength);
  void throwGrenade(WeaponBehavior& w, float fuseLeft, bool inHand);
  void kickView(const WeaponBehavior& w);
  void settleView(float dt);
  void zoomView(float dt);
  // One ray of a shot or swing: the hit, the damage and the effects. Returns the outcome.
  HitOutcome fireRay(const glm::vec3& origin, const glm::vec3& direction, float reach,
                     const WeaponBehavior& w, bool melee);
  glm::vec3 viewOrigin() const;
  glm::quat viewRotation() const;
  SceneObject* body() const;
  float spreadNow(const WeaponBehavior& w) const;

  std::vector<RayHit> hits_;
  float recoilDebt_ = 0.f;  // degrees of recoil still to settle
  float baseFov_ = 0.f;     // the camera's own field of view
  bool scoped_ = false;     // the weapon's model is hidden behind the scope
  Ref<Camera> camera_;
  Ref<FPSRigidBodyWalker> walker_;
};

}  // namespace sd
