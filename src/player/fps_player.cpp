/*
 * Runs the player's health, death, pause and slow motion on top of the engine's clock. Start-up
 * resolves the sibling components and then sets up the scene from the saved preferences. Each
 * frame handles the pause first, then the bullet time switch, the clock ramp and healing, all
 * sharing the time scale and `hitPoints`. Damage arrives from outside through ApplyDamage, which
 * hands over to Die and then to the Dead routine. ActivateBulletTime only raises and lowers
 * `bulletTimeActive`; stepBulletTime does the actual slowing.
 */
#include "player/fps_player.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/camera_control.h"
#include "player/fps_rigid_body_walker.h"
#include "player/input_control.h"
#include "player/player_weapons.h"
#include "player/screen_fade.h"

namespace sd {

SD_REGISTER_COMPONENT(FPSPlayer);

void FPSPlayer::describe(TypeInfo<FPSPlayer>& t) {
  t.field("hitPoints", &FPSPlayer::hitPoints)
      .field("maxHitPoints", &FPSPlayer::maxHitPoints)
      .field("invulnerable", &FPSPlayer::invulnerable)
      .field("lowlife", &FPSPlayer::lowlife)
      .field("regenerateHealth", &FPSPlayer::regenerateHealth)
      .field("maxRegenHealth", &FPSPlayer::maxRegenHealth)
      .field("healthRegenDelay", &FPSPlayer::healthRegenDelay)
      .field("healthRegenRate", &FPSPlayer::healthRegenRate)
      .field("timeLastDamaged", &FPSPlayer::timeLastDamaged)
      .field("allowBulletTime", &FPSPlayer::allowBulletTime)
      .field("usePlayerHunger", &FPSPlayer::usePlayerHunger)
      .field("bulletTimeActive", &FPSPlayer::bulletTimeActive)
      .field("bulletTimeSpeed", &FPSPlayer::bulletTimeSpeed)
      .field("paused", &FPSPlayer::paused)
      .field("pauseTime", &FPSPlayer::pauseTime)
      .field("restarting", &FPSPlayer::restarting)
      .field("die", &FPSPlayer::die)
      .field("dieDrown", &FPSPlayer::dieDrown)
      .field("gasp", &FPSPlayer::gasp)
      .field("slowMoOnClip", &FPSPlayer::slowMoOnClip)
      .field("slowMoOffClip", &FPSPlayer::slowMoOffClip)
      .field("levelLoadFadeObj", &FPSPlayer::levelLoadFadeObj)
      .field("fadeLength", &FPSPlayer::fadeLength)
      .field("NPCMgrObj", &FPSPlayer::NPCMgrObj)
      .field("InputComponent", &FPSPlayer::InputComponent)
      .field("FPSWalkerComponent", &FPSPlayer::FPSWalkerComponent)
      .field("CameraControlComponent", &FPSPlayer::CameraControlComponent)
      .field("PlayerWeaponsComponent", &FPSPlayer::PlayerWeaponsComponent)
      .field("otherfx", &FPSPlayer::otherfx)
      .field("otherfx2", &FPSPlayer::otherfx2)
      .field("hitmarkfx", &FPSPlayer::hitmarkfx)
      .field("pausemenu", &FPSPlayer::pausemenu)
      .field("lose", &FPSPlayer::lose)
      .field("GoldText", &FPSPlayer::GoldText)
      .field("Soldier", &FPSPlayer::Soldier)
      .field("Score", &FPSPlayer::Score)
      .field("ScoreGranny", &FPSPlayer::ScoreGranny)
      .field("lifeplayerbar", &FPSPlayer::lifeplayerbar)
      .field("bulletON", &FPSPlayer::bulletON)
      .field("bulletOFF", &FPSPlayer::bulletOFF)
      .field("iconminigun", &FPSPlayer::iconminigun)
      .field("rpgicon", &FPSPlayer::rpgicon)
      .field("grannys", &FPSPlayer::grannys)
      .field("Granny0", &FPSPlayer::Granny0)
      .field("Granny1", &FPSPlayer::Granny1)
      .field("Granny2", &FPSPlayer::Granny2)
      .field("Granny3", &FPSPlayer::Granny3)
      .field("Granny4", &FPSPlayer::Granny4)
      .field("reloadbut", &FPSPlayer::reloadbut)
      .op("ApplyDamage", &FPSPlayer::ApplyDamage)
      .op("Die", &FPSPlayer::Die)
      .op("Dead", &FPSPlayer::Dead)
      .op("ActivateBulletTime", &FPSPlayer::ActivateBulletTime)
      .op("Destroysound", &FPSPlayer::Destroysound);
}

namespace {
// Steps towards `to` without passing it: from 1 to 0.35 with a step of 0.06 gives 0.94, and from
// 0.38 it gives exactly 0.35. `maxStep` must not be negative, or the value moves away from the
// target.
float moveTowards(float from, float to, float maxStep) {
  if (from < to) return std::min(from + maxStep, to);
  return std::max(from - maxStep, to);
}
}  // namespace

void FPSPlayer::onStart() {
  // The controller's own start: its behaviours, the NPC registry's object, a running clock.
  if (!InputComponent) InputComponent = object().get<InputControl>();
  if (!FPSWalkerComponent) FPSWalkerComponent = object().get<FPSRigidBodyWalker>();
  if (!CameraControlComponent) CameraControlComponent = object().getInChildren<CameraControl>(true);
  if (!PlayerWeaponsComponent) PlayerWeaponsComponent = object().getInChildren<PlayerWeapons>(true);
  NPCMgrObj = world().find("NPC Manager");
  time().setTimeScale(1.f);
  // Kept as the base for stepBulletTime, which multiplies it by the time scale. Scaling the
  // current step instead would compound frame after frame.
  initialFixedStep_ = time().fixedDeltaTime();
  setUpForMode();
}

void FPSPlayer::setUpForMode() {
  Prefs& p = prefs();
  // Only the survival and assault runs can hurt the player.
  const bool mortal = p.get(keys::SurvivalMode) == 1 || p.get(keys::Assault) == 1;
  setActiveIfSet(lifeplayerbar, mortal);
  // Overwrites whatever value the field was given before start.
  invulnerable = !mortal;

  // Reset before the counter text is written below, so a survival run starts by showing x0.
  p.set(keys::Grannynumber, 0);
  if (p.get(keys::SurvivalMode) == 0 && (p.get(keys::Granny1) == 1 || p.get(keys::Granny) == 1))
    setActiveIfSet(Granny0, true);
  if (p.get(keys::SurvivalMode) == 1) {
    setActiveIfSet(grannys, true);
    if (SceneObject* counter = grannys ? grannys->child(0) : nullptr)
      if (auto* text = counter->get<UiText>()) text->text = fmt::format("x{}", p.get(keys::Grannynumber));
    if (p.get(keys::Level) == 1) p.set(keys::Grannyinitwave, 5);
    // A survival run carries the grannies still alive into the next level; nothing else is valid.
    const int count = p.get(keys::Grannyinitwave);
    // The range also protects `slots`, which has five entries. A count of 3 turns on Granny0,
    // Granny1 and Granny2.
    if (count >= 1 && count <= 5) {
      const Ref<SceneObject>* slots[] = {&Granny0, &Granny1, &Granny2, &Granny3, &Granny4};
      for (int i = 0; i < count; ++i) setActiveIfSet(*slots[i], true);
    }
  }
  if (p.get(keys::touch) == 1) setActiveIfSet(reloadbut, false);
  world().releaseUnusedMemory();
}

void FPSPlayer::updateHealthBar() {
  SceneObject* fill = lifeplayerbar ? lifeplayerbar->child(0) : nullptr;
  // The bar is measured against a fixed 100, not `maxHitPoints`: 40 points fill 0.4 of it.
  if (auto* image = fill ? fill->get<UiImage>() : nullptr) image->fillAmount = hitPoints / 100.f;
}

void FPSPlayer::ApplyDamage(float damage, Ref<SceneObject> attacker, bool isMeleeAttack) {
  (void)attacker;
  (void)isMeleeAttack;
  // A dead player takes no more damage.
  if (hitPoints < 1.f) return;
  // A guard held up with a melee weapon or the shield takes part of the blow.
  const PlayerWeapons* weapons = PlayerWeaponsComponent.get();
  const bool blocking = weapons && weapons->blocking();
  if (weapons) damage *= weapons->damageTakenFactor();
  // Stamped even when the hit costs no health; stepRegeneration counts its delay from here, so
  // each new hit restarts the wait.
  timeLastDamaged = static_cast<float>(time().time());
  // With a factor of 1, a blow of 40 costs 20 points.
  if (!invulnerable) {
    // The player takes half of what the attacker deals.
    hitPoints -= 0.5f * damage;
    updateHealthBar();
  }
  // Sets in at 25 points and is cleared only above 75 in stepRegeneration, so the flag does not
  // flicker around one threshold. A blow taken while blocking does not raise it.
  if (hitPoints <= 25.f && hitPoints > 0.f && !blocking && !lowlife) lowlife = true;
  // Anything under one point counts as dead, so 0.6 left is a death. The early return above and
  // stepRegeneration use the same limit and must stay in step with it.
  if (hitPoints < 1.f) Die();
}

void FPSPlayer::Die() {
  if (dying_) return;  // one death per player: a second call would start a second fade and lose panel
  dying_ = true;
  // With bullet time allowed, stepBulletTime now brings the clock back to normal speed.
  bulletTimeActive = false;
  const FPSRigidBodyWalker* walkerForSound = FPSWalkerComponent.get();
  playOnce(otherfx, walkerForSound && walkerForSound->drowning ? dieDrown : die);
  if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) {
    // Stop has to zero the movement input here: once `takesInput` is false the walker no longer
    // refreshes it, and the last values held would keep the body walking.
    walker->Stop();
    // The body takes no more movement input, but keeps standing on (or falling to) the ground.
    walker->takesInput = false;
  }
  if (SceneObject* model = levelLoadFadeObj.get()) {
    SceneObject& fade = world().instantiate(*model);
    if (auto* screenFade = fade.getInChildren<ScreenFade>(true)) screenFade->FadeTo(1.f, fadeLength);
  }
  // The lose panel waits for its own two seconds, independent of `fadeLength`.
  startRoutine("Dead", Dead());
}

Routine FPSPlayer::Dead() {
  co_await seconds(2.f);
  setActiveIfSet(lose, true);
}

Routine FPSPlayer::ActivateBulletTime(float duration) {
  // A running bullet time is not extended.
  if (bulletTimeActive) co_return;
  bulletTimeActive = true;
  const double start = time().time();
  for (;;) {
    // Checked once per 0.1 second wait, so bullet time can outlast `duration` by about one wait.
    if (start + duration < time().time()) {
      bulletTimeActive = false;
      co_return;
    }
    co_await seconds(0.1f);
    // The player's switch is ignored while bullet time runs, so this reacts to other code clearing
    // the flag.
    if (!allowBulletTime) {
      bulletTimeActive = false;
      co_return;
    }
  }
}

void FPSPlayer::playOnce(const Ref<AudioSource>& source, const std::string& clip) {
  if (AudioSource* s = source.get()) {
    s->clip = clip;
    s->playOneShot(clip, 1.f);
  }
}

void FPSPlayer::Destroysound() {
  AudioSource* source = otherfx2.get();
  if (!source) return;
  source->clip = gasp;
  // With the switch on the pitch follows the time scale instead.
  if (!allowBulletTime) source->pitch = random().range(0.8f, 1.0f);
  source->playOneShot(gasp, 1.f);
}

void FPSPlayer::onFrame() {
  stepPause();
  stepBulletTimeSwitch();
  stepBulletTime();
  stepRegeneration();
}

void FPSPlayer::stepPause() {
  const InputControl* in = InputComponent.get();
  if (!in || !in->pausePress) return;
  // The clock decides, not `paused`: a scale already at 0 is treated as a pause to be ended.
  if (time().timeScale() > 0.f) {
    paused = true;
    // Saved so that a pause during slow motion resumes at, say, 0.35 rather than at full speed.
    pauseTime = time().timeScale();
    time().setTimeScale(0.f);
    setActiveIfSet(pausemenu, true);
  } else {
    paused = false;
    time().setTimeScale(pauseTime);
    setActiveIfSet(pausemenu, false);
  }
}

void FPSPlayer::stepBulletTimeSwitch() {
  const InputControl* in = InputComponent.get();
  if (!in || !in->bulletTimePress || bulletTimeActive) return;
  // Off then on again, so the indicator's appearance plays once more.
  if (allowBulletTime) {
    allowBulletTime = false;
    setActiveIfSet(bulletOFF, false);
    setActiveIfSet(bulletOFF, true);
    setActiveIfSet(bulletON, false);
  } else {
    allowBulletTime = true;
    setActiveIfSet(bulletON, false);
    setActiveIfSet(bulletON, true);
    setActiveIfSet(bulletOFF, false);
  }
}

void FPSPlayer::stepBulletTime() {
  if (!allowBulletTime) return;
  const float scale = time().timeScale();
  // Done before the pause check below, so the pitch of the three sources also drops to 0 with a
  // stopped clock.
  for (const Ref<AudioSource>* source : {&otherfx, &otherfx2, &hitmarkfx})
    if (AudioSource* s = source->get()) s->pitch = scale;
  // On a paused clock the ramp below could move the scale off 0 and undo the pause.
  if (scale <= 0.f || restarting) return;
  // Physics steps shrink with the clock: a base of 0.02 at scale 0.35 becomes 0.007. `scale` was
  // read before this frame's ramp, so the step follows one frame behind.
  time().setFixedDeltaTime(initialFixedStep_ * scale);
  const float step = 3.f * time().deltaTime();
  if (bulletTimeActive) {
    // The flag lets each change of state play its clip once, and the off clip only after an on
    // clip.
    if (!bulletTimeSoundPlayed_) {
      playOnce(hitmarkfx, slowMoOnClip);
      bulletTimeSoundPlayed_ = true;
    }
    time().setTimeScale(moveTowards(scale, bulletTimeSpeed, step));
  } else {
    if (bulletTimeSoundPlayed_) {
      playOnce(hitmarkfx, slowMoOffClip);
      if (FPSRigidBodyWalker* walker = FPSWalkerComponent.get()) walker->speedFactor = 1.f;
      bulletTimeSoundPlayed_ = false;
    }
    // Snaps to 1 from 0.95 upwards: with a step of 0.06, 0.9 goes to 0.96 and the next frame sets
    // 1.
    time().setTimeScale(scale < 0.95f ? moveTowards(scale, 1.f, step) : 1.f);
  }
}

void FPSPlayer::stepRegeneration() {
  if (!regenerateHealth || invulnerable) return;
  if (hitPoints < 1.f) return;  // the dead do not heal
  if (hitPoints < maxRegenHealth && time().time() - timeLastDamaged > healthRegenDelay) {
    // Capped at `maxRegenHealth`; at the default rate of 10, a frame of 0.02 seconds heals 0.2
    // points.
    hitPoints = std::min(maxRegenHealth, hitPoints + healthRegenRate * time().deltaTime());
    updateHealthBar();
  }
  if (lowlife && hitPoints > 75.f) lowlife = false;
}

}  // namespace sd
