#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class InputControl;
class FPSRigidBodyWalker;
class CameraControl;
class PlayerWeapons;
class AudioSource;

// The player: health, damage, death, the pause control, bullet time and the HUD it drives, and the set-up
// for the chosen mode (mortal or not, health bar, granny monsters and their counter).
class FPSPlayer : public Component {
 public:
  static void describe(TypeInfo<FPSPlayer>& t);

  // --- controller ---
  float hitPoints = 100.f;  // 100 is a full bar
  float maxHitPoints = 100.f;
  bool invulnerable = false;
  bool lowlife = false;
  bool regenerateHealth = true;
  float maxRegenHealth = 100.f;
  float healthRegenDelay = 7.f;  // seconds after the last damage before healing starts
  float healthRegenRate = 10.f;  // health per second
  float timeLastDamaged = -1000.f;
  bool allowBulletTime = true;
  bool usePlayerHunger = false;  // this game has no hunger; pages read it
  bool bulletTimeActive = false;
  float bulletTimeSpeed = 0.35f;
  bool paused = false;
  float pauseTime = 1.f;
  bool restarting = false;  // a restart of the level is under way: bullet time leaves the clock alone
  std::string die = "die", dieDrown = "dieDrown", gasp = "gasp";
  std::string slowMoOnClip = "slowMoOn", slowMoOffClip = "slowMoOff";
  Ref<SceneObject> levelLoadFadeObj;  // template of the screen fade
  float fadeLength = 2.5f;
  Ref<SceneObject> NPCMgrObj;  // the "NPC Manager" object, found at start
  Ref<InputControl> InputComponent;
  Ref<FPSRigidBodyWalker> FPSWalkerComponent;
  Ref<CameraControl> CameraControlComponent;
  Ref<PlayerWeapons> PlayerWeaponsComponent;
  Ref<AudioSource> otherfx, otherfx2, hitmarkfx;  // the player's three effect sources

  // --- the game's HUD and level objects ---
  Ref<SceneObject> pausemenu, lose, GoldText, Soldier, Score, ScoreGranny, lifeplayerbar, bulletON, bulletOFF,
      iconminigun, rpgicon, grannys, Granny0, Granny1, Granny2, Granny3, Granny4, reloadbut;

  void onStart() override;
  void onFrame() override;

  // Damage from an attacker (none for the world itself).
  void ApplyDamage(float damage, Ref<SceneObject> attacker, bool isMeleeAttack);
  void Die();
  Routine Dead();
  Routine ActivateBulletTime(float duration);
  void Destroysound();

 private:
  void setUpForMode();
  void updateHealthBar();
  void stepPause();
  void stepBulletTimeSwitch();
  void stepBulletTime();
  void stepRegeneration();
  void playOnce(const Ref<AudioSource>& source, const std::string& clip);
  float initialFixedStep_ = 0.02f;
  bool bulletTimeSoundPlayed_ = false;
  bool dying_ = false;
};

}  // namespace sd
