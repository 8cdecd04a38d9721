/*
 * Keeps one weapon's ammunition, firing rhythm, reload and on-screen pose. Fire and Reload change
 * the state and stamp times, and onFrame compares those stamps with the game clock to end swings
 * and reloads, show the flash and pose the model. What a shot hits is left to the caller, which
 * acts only when Fire returns true.
 */
#include "player/weapon_behavior.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/play_audio_at_pos.h"
#include "engine/world.h"

namespace sd {

namespace {
constexpr float kFlashSeconds = 0.05f;  // a muzzle flash shows for three frames or so
constexpr float kKickRecovery = 0.12f;  // seconds the model takes to settle after a shot
}  // namespace

SD_REGISTER_COMPONENT(WeaponBehavior);

void WeaponBehavior::describe(TypeInfo<WeaponBehavior>& t) {
  t.field("haveWeapon", &WeaponBehavior::haveWeapon)
      .field("ammo", &WeaponBehavior::ammo)
      .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
      .field("bulletsLeft", &WeaponBehavior::bulletsLeft)
      .field("damage", &WeaponBehavior::damage)
      .field("fireRate", &WeaponBehavior::fireRate)
      .field("shootStartTime", &WeaponBehavior::shootStartTime)
      .field("silentShots", &WeaponBehavior::silentShots)
      .field("meleeSwingDelay", &WeaponBehavior::meleeSwingDelay)
      .field("meleeActive", &WeaponBehavior::meleeActive)
      .field("shotsFired", &WeaponBehavior::shotsFired)
      .field("automatic", &WeaponBehavior::automatic)
      .field("pellets", &WeaponBehavior::pellets)
      .field("spread", &WeaponBehavior::spread)
      .field("zoomSpread", &WeaponBehavior::zoomSpread)
      .field("range", &WeaponBehavior::range)
      .field("force", &WeaponBehavior::force)
      .field("recoil", &WeaponBehavior::recoil)
      .field("reloadTime", &WeaponBehavior::reloadTime)
      .field("zoomFov", &WeaponBehavior::zoomFov)
      .field("spinUpTime", &WeaponBehavior::spinUpTime)
      .field("meleeReach", &WeaponBehavior::meleeReach)
      .field("meleeArc", &WeaponBehavior::meleeArc)
      .field("meleeHitTime", &WeaponBehavior::meleeHitTime)
      .field("blockFactor", &WeaponBehavior::blockFactor)
      .field("projectile", &WeaponBehavior::projectile)
      .field("projectileSpeed", &WeaponBehavior::projectileSpeed)
      .field("drawTime", &WeaponBehavior::drawTime)
      .field("thrown", &WeaponBehavior::thrown)
      .field("fuseTime", &WeaponBehavior::fuseTime)
      .field("muzzleFlash", &WeaponBehavior::muzzleFlash)
      .field("kick", &WeaponBehavior::kick)
      .field("fireSound", &WeaponBehavior::fireSound)
      .field("fireVolume", &WeaponBehavior::fireVolume)
      .field("reloading", &WeaponBehavior::reloading)
      .field("reloadEndTime", &WeaponBehavior::reloadEndTime)
      .field("blocking", &WeaponBehavior::blocking)
      .op("Fire", &WeaponBehavior::Fire)
      .op("Reload", &WeaponBehavior::Reload);
}

void WeaponBehavior::onStart() {
  restPosition_ = object().placement().localPosition();
  restRotation_ = object().placement().localRotation();
  // onDisable can run before this, as when a weapon is hidden at level start; the flag keeps it
  // from moving the model to a rest pose that was never read.
  restKnown_ = true;
  if (SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
}

void WeaponBehavior::onEnable() {
  // The loadout and the pop-ups change `ammo` behind the weapon's back: loaded rounds are never more than
  // that.
  if (bulletsLeft > ammo) bulletsLeft = ammo;
  // Covers a negative ammo count, which the line above would have copied.
  if (bulletsLeft < 0) bulletsLeft = 0;
}

void WeaponBehavior::onDisable() {
  // Putting a weapon away cancels its reload, swing and guard.
  reloading = false;
  meleeActive = false;
  blocking = false;
  if (SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
  if (restKnown_) {
    object().placement().setLocalPosition(restPosition_);
    object().placement().setLocalRotation(restRotation_);
  }
}

// Uses the same timing as Fire but changes nothing. An empty clip with ammunition left still
// counts as ready, since Fire answers that case with a reload.
bool WeaponBehavior::ready() const {
  if (!haveWeapon || reloading) return false;
  const float now = static_cast<float>(time().time());
  const float cycle = isMelee() ? std::max(fireRate, meleeSwingDelay) : fireRate;
  if (now < shootStartTime + cycle) return false;
  return isMelee() || bulletsLeft > 0 || ammo > 0;
}

bool WeaponBehavior::Fire() {
  if (!haveWeapon || reloading) return false;
  const float now = static_cast<float>(time().time());
  // fireRate is the number of seconds between shots, not shots per second. A melee weapon also
  // waits for its swing to finish, so swings never overlap.
  if (now < shootStartTime + (isMelee() ? std::max(fireRate, meleeSwingDelay) : fireRate)) return false;
  if (isMelee()) {
    meleeActive = true;
  } else {
    if (bulletsLeft <= 0) {
      // An empty gun reloads instead of firing; the shot comes once the reload is done.
      Reload();
      return false;
    }
    --bulletsLeft;
    // ammo is the total including the loaded rounds, so both go down: 30 loaded of 40 becomes 29
    // of 39.
    --ammo;
  }
  shootStartTime = now;
  ++shotsFired;
  playFireSound();
  return true;
}

void WeaponBehavior::playFireSound() {
  if (fireSound.empty() || fireVolume <= 0.f) return;
  // A small, repeating change of pitch keeps a burst from sounding like one sample over and over; it
  // follows the shot count rather than the world's random source, which the game's rules draw from.
  const float pitch = 1.f - 0.025f * static_cast<float>(shotsFired % 4);
  PlayAudioAtPos::PlayClipAt(world(), fireSound, object().placement().position(), fireVolume, 0.f, pitch, 1.f,
                             50.f);
}

// True means that a reload began or, with no reload time, that the clip is already filled.
bool WeaponBehavior::Reload() {
  if (isMelee() || reloading || ammo <= 0) return false;
  const int load = std::min(bulletsPerClip, ammo);
  // Nothing to gain when the clip is full or already holds every round left: with a clip of 30 and
  // 10 rounds in all, 10 loaded is the most possible.
  if (load <= bulletsLeft) return false;
  if (reloadTime <= 0.f) {
    bulletsLeft = load;
    return true;
  }
  reloading = true;
  reloadEndTime = static_cast<float>(time().time()) + reloadTime;
  return true;
}

void WeaponBehavior::finishReload() {
  reloading = false;
  // Worked out anew instead of kept from Reload, because ammo may have changed during the wait.
  bulletsLeft = std::min(bulletsPerClip, ammo);
}

void WeaponBehavior::onFrame() {
  const float now = static_cast<float>(time().time());
  if (meleeActive && now >= shootStartTime + meleeSwingDelay) meleeActive = false;
  if (reloading && now >= reloadEndTime) finishReload();
  if (SceneObject* flash = muzzleFlash.get()) {
    // shotsFired keeps the flash dark before the first shot, when shootStartTime does not yet mark
    // one.
    const bool show = !isMelee() && shotsFired > 0 && now < shootStartTime + kFlashSeconds;
    if (flash->activeSelf() != show) flash->setActive(show);
  }
  if (!restKnown_) return;
  // The model on screen: a gun jumps back and settles, a melee weapon sweeps across, a reload dips it,
  // a guard raises it.
  Placement& p = object().placement();
  // Each frame starts again from the rest pose, so the offsets below never build up and the model
  // returns exactly once they end.
  glm::vec3 position = restPosition_;
  glm::quat rotation = restRotation_;
  const float since = now - shootStartTime;
  if (isMelee()) {
    if (meleeActive && meleeSwingDelay > 0.f) {
      const float phase = std::clamp(since / meleeSwingDelay, 0.f, 1.f);
      // An arc of 90 degrees swings from +45 at the start to -45 at the end. The sine terms are
      // zero at both ends and peak halfway, so the tilt, lift and reach come and go within the
      // swing.
      const float sweep = glm::radians(meleeArc) * (0.5f - phase);
      rotation = glm::angleAxis(sweep, glm::vec3(0, 1, 0)) *
                 glm::angleAxis(-0.6f * std::sin(phase * 3.14159f), glm::vec3(1, 0, 0)) * rotation;
      position += glm::vec3(-0.15f * (phase - 0.5f), 0.05f * std::sin(phase * 3.14159f),
                            0.1f * std::sin(phase * 3.14159f));
    } else if (blocking) {
      position += glm::vec3(-0.15f, 0.12f, 0.f);
      rotation = glm::angleAxis(glm::radians(70.f), glm::vec3(0, 0, 1)) * rotation;
    }
  } else {
    // The push back is full at the shot and fades evenly: 0.03 s later three quarters of kick
    // remain, and after 0.12 s none.
    if (shotsFired > 0 && since < kKickRecovery) position.z -= kick * (1.f - since / kKickRecovery);
    if (reloading && reloadTime > 0.f) {
      // Runs from 0 to 1 over the reload: with 0.5 s left of 2 s it is 0.75. The sine lowers the
      // model and brings it back up by the end.
      const float phase = std::clamp(1.f - (reloadEndTime - now) / reloadTime, 0.f, 1.f);
      position.y -= 0.15f * std::sin(phase * 3.14159f);
      rotation = glm::angleAxis(0.5f * std::sin(phase * 3.14159f), glm::vec3(1, 0, 0)) * rotation;
    }
  }
  p.setLocalPosition(position);
  p.setLocalRotation(rotation);
}

}  // namespace sd
