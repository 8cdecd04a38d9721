#include "bot/auto_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bot/level_outcome.h"
#include "bot/weapon_choice.h"
#include "engine/input.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {

namespace {
constexpr float kUseReach = 1.8f;     // metres from the kid or a pickup at which the bot uses it
constexpr float kPropRadius = 0.3f;   // metres: how wide a prop is taken to be when aiming
constexpr float kNpcRadius = 0.25f;   // metres: the chest of an NPC
constexpr float kHeadRadius = 0.11f;  // metres: an NPC's head
constexpr float kMaxStuck = 4;        // stuck spells before an objective is passed over
constexpr float kPassOverSeconds = 20.f;
constexpr float kBladeWalk = 3.f;  // metres the bot walks to strike a prop with a blade instead of shooting
constexpr float kStrikeSeconds = 6.f;  // seconds of striking one target before it counts as out of reach

float across(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}
}  // namespace

AutoPlayer& AutoPlayer::install(World& world) {
  if (AutoPlayer* existing = world.service<AutoPlayer>()) return *existing;
  return world.addService(std::make_unique<AutoPlayer>());
}

void AutoPlayer::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  forgetLevel();
  activity_ = on ? "starting" : "off";
}

void AutoPlayer::sceneLoaded(World&) {
  forgetLevel();
}

void AutoPlayer::forgetLevel() {
  goal_ = {};
  route_.clear();
  chooser_.reset();
  nextChoice_ = nextPlan_ = 0.f;
  stuckCount_ = 0;
  strafeUntil_ = -1.f;
  bulletTimeAsked_ = -10.f;
  nextCrouch_ = 0.f;
  haveLastFeet_ = false;
}

void AutoPlayer::releaseControls(Input& input) {
  input.setAxis(InputAxis::MoveX, 0.f);
  input.setAxis(InputAxis::MoveY, 0.f);
  if (fireHeld_) input.setHeld(InputAction::Fire, false);
  if (zoomHeld_) input.setHeld(InputAction::Zoom, false);
  if (sprintHeld_) input.setHeld(InputAction::Sprint, false);
  fireHeld_ = zoomHeld_ = sprintHeld_ = false;
}

void AutoPlayer::frameBegin(World& world) {
  if (!enabled_) return;
  CameraControl* view = CameraControl::ofMainCamera(world);
  FPSPlayer* player = view ? view->FPSPlayerComponent.get() : nullptr;
  PlayerWeapons* weapons = player ? player->PlayerWeaponsComponent.get() : nullptr;
  if (!view || !player || !weapons || !view->playerObj) {
    activity_ = "waiting for a level";
    return;
  }
  play(world, *player, *view, *weapons);
}

void AutoPlayer::play(World& world, FPSPlayer& player, CameraControl& view, PlayerWeapons& weapons) {
  Input& in = world.input();
  if (world.time().timeScale() <= 0.f) {
    activity_ = "paused";
    return;
  }
  const LevelOutcome outcome = LevelOutcome::read(world);
  if (!outcome.inLevel || outcome.ended() || player.hitPoints < 1.f) {
    releaseControls(in);
    activity_ = "level over";
    return;
  }
  const float now = static_cast<float>(world.time().time());
  const float dt = world.time().deltaTime();
  // Slow motion stretches every wait; a player may switch it off, and so does the bot.
  if (player.allowBulletTime && !player.bulletTimeActive && now - bulletTimeAsked_ > 0.5f) {
    in.tap(InputAction::BulletTime);
    bulletTimeAsked_ = now;
  }

  const SceneObject& body = *view.playerObj;
  const FPSRigidBodyWalker* walker = player.FPSWalkerComponent.get();
  const float halfHeight = walker ? walker->capsuleHeight * 0.5f : 1.f;
  const glm::vec3 feet = body.placement().position() - glm::vec3(0.f, halfHeight, 0.f);
  // A teleport (the level's start position) makes the route useless.
  if (haveLastFeet_ && glm::distance(feet, lastFeet_) > 2.f) {
    route_.clear();
    nextPlan_ = 0.f;
  }
  lastFeet_ = feet;
  haveLastFeet_ = true;

  const bool valid = GoalChooser::stillValid(world, goal_);
  const bool engaged =
      valid && (goal_.kind == BotGoal::Kind::Smash || goal_.kind == BotGoal::Kind::Kill) &&
      senses_.lineOfFire(world, view.object().placement().position(), BotSenses::aimPoint(*goal_.target),
                         *goal_.target, &body, engageRange);
  if (!valid || now >= nextChoice_) {
    GoalChooser::Situation at;
    at.eye = view.object().placement().position();
    at.feet = feet;
    at.body = &body;
    at.mode = outcome.mode;
    at.mortal = !player.invulnerable;
    at.time = now;
    at.gunsEmpty = true;
    for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i)
      if (const WeaponBehavior* w = weapons.weaponAt(i);
          w && w->haveWeapon && !w->isMelee() && !w->isThrown() && !w->isLauncher() && w->ammo > 0)
        at.gunsEmpty = false;
    BotGoal next = chooser_.choose(world, world.service<NavMeshService>(), at);
    // A target in the line of fire is kept until it is gone, unless a fight comes first: switching between
    // two targets would waste shots.
    const bool keep = engaged && !(next.kind == BotGoal::Kind::Kill && goal_.kind != BotGoal::Kind::Kill);
    // Leading the kid out is one objective however far past the zone the bot has had to step.
    const bool same =
        keep || (next.kind == goal_.kind && next.target.get() == goal_.target.get() &&
                 (next.kind == BotGoal::Kind::EscortKid || glm::distance(next.place, goal_.place) < 1.f));
    if (!same) {
      standPointSet_ = false;
      if (trace)
        std::fprintf(trace, "autoplay %7.2f s at (%.1f, %.1f, %.1f), score %d: %s %s\n", now, feet.x, feet.y,
                     feet.z, outcome.score, BotGoal::kindName(next.kind),
                     next.target ? next.target->path().c_str() : "");
      goal_ = next;
      route_.clear();
      nextPlan_ = 0.f;
      stuckCount_ = 0;
    }
    nextChoice_ = now + rechooseInterval;
  }
  pursue(world, in, view, weapons, feet, now, dt);
}

void AutoPlayer::pursue(World& world, Input& in, CameraControl& view, PlayerWeapons& weapons,
                        const glm::vec3& feet, float now, float dt) {
  const SceneObject& body = *view.playerObj;
  const glm::vec3 eye = view.object().placement().position();
  bool wantFire = false, wantZoom = false, wantCrouch = false;

  switch (goal_.kind) {
    case BotGoal::Kind::None:
      activity_ = "looking for something to do";
      in.setAxis(InputAxis::MoveX, 0.f);
      in.setAxis(InputAxis::MoveY, 0.f);
      break;

    case BotGoal::Kind::Smash:
    case BotGoal::Kind::Kill: {
      const bool prop = goal_.kind == BotGoal::Kind::Smash;
      activity_ = prop ? "smashing a prop" : "fighting";
      SceneObject& target = *goal_.target;
      glm::vec3 point = BotSenses::aimPoint(target);
      const float distance = glm::distance(eye, point);
      const float radius = prop ? kPropRadius : kNpcRadius;
      // Props close by are cheaper to walk up to with a blade than to shoot: rounds run out.
      // A swat NPC loses one point of health a hit, whatever the damage: there the rate of fire counts.
      const AI* brain = target.get<AI>();
      const bool hitsCount = brain && brain->swat;
      int choice = WeaponChoice::choose(weapons, prop ? std::max(distance - kBladeWalk, 0.f) : distance,
                                        radius, prop, hitsCount);
      if (choice < 0) choice = WeaponChoice::choose(weapons, 0.f, radius, true);  // a blade: walk up close
      // A swing sweeps wide: never at a target the kid stands by while a gun can serve.
      if (const WeaponBehavior* w = weapons.weaponAt(choice);
          w && w->isMelee() && BotSenses::kidNear(world, point, 3.f))
        if (const int gun = WeaponChoice::choose(weapons, 3.f, radius, false); gun >= 0) choice = gun;
      const WeaponBehavior* weapon = weapons.weaponAt(choice);
      const bool current = WeaponChoice::bringUp(in, weapons, choice);
      const bool melee = weapon && weapon->isMelee();
      const float reach = !weapon ? 0.f
                          : melee ? weapon->meleeReach * 0.8f
                                  : std::min(engageRange, weapon->range);
      // The middle of the target, or any part of it a shot reaches when something covers the middle.
      // Down the sights a rifle's spread is narrower than a head out to a fair distance, and the head
      // takes several times the damage.
      const bool headFirst = !prop && weapon && !melee && weapon->zoomFov > 0.f &&
                             distance * std::tan(glm::radians(weapon->zoomSpread + 0.5f)) < kHeadRadius;
      const bool visible =
          weapon && senses_.aimAt(world, eye, target, &body, melee ? weapon->meleeReach : weapon->range,
                                  point, headFirst);
      bool inPosition = visible && distance <= reach;
      if (!inPosition) {
        const glm::vec3 walkTo = standPointSet_ ? standPoint_ : target.placement().position();
        const bool arrived = !walk(world, in, view, feet, walkTo, !prop && !standPointSet_,
                                   !visible || distance > reach + 8.f, now, dt);
        if (arrived && goal_.kind != BotGoal::Kind::None) {
          // The walk ends where the target cannot be struck: look for a place that can, once.
          const NavMeshService* nav = world.service<NavMeshService>();
          glm::vec3 stand;
          if (!standPointSet_ && nav && weapon &&
              chooser_.standPointFor(world, *nav, target, point, feet, eye.y - feet.y,
                                     melee ? weapon->meleeReach * 0.9f : reach, &body, stand)) {
            standPoint_ = stand;
            standPointSet_ = true;
            route_.clear();
          } else {
            chooser_.passOver(goal_.target, now, kPassOverSeconds);
            goal_ = {};
            nextChoice_ = now;
          }
        }
      }
      if (inPosition) {
        in.setAxis(InputAxis::MoveX, 0.f);
        in.setAxis(InputAxis::MoveY, 0.f);
        route_.clear();
        stuckCount_ = 0;
        // Ducked, a player standing to fight is harder to hit.
        const FPSPlayer* player = view.FPSPlayerComponent.get();
        wantCrouch = !prop && player && !player->invulnerable;
        if (prop && now - strikeStart_ > kStrikeSeconds && strikeTarget_.get() == &target) {
          // Blows that do not tell: the prop sits where nothing reaches it.
          chooser_.passOver(Ref<SceneObject>(&target), now, kPassOverSeconds);
          goal_ = {};
          nextChoice_ = now;
        }
        if (strikeTarget_.get() != &target) {
          strikeTarget_ = &target;
          strikeStart_ = now;
        }
      }
      if ((visible || inPosition) && distance <= reach + 8.f) {
        const float left = aim_.lookAt(in, view, point, dt);
        const float tolerance = std::max(
            0.4f,
            glm::degrees(std::atan2((headFirst ? kHeadRadius : radius) * 0.8f, std::max(distance, 0.1f))));
        // Down the sights the spread closes to a fraction: far targets, and any target the kid is near.
        const bool kidNear = BotSenses::kidNear(world, point, 4.f);
        wantZoom = inPosition && !melee && weapon->zoomFov > 0.f && (distance > 6.f || kidNear || headFirst);
        const float spread =
            melee ? weapon->meleeArc * 0.5f : (weapons.zoomed ? weapon->zoomSpread : weapon->spread);
        const bool kidAtRisk = BotSenses::kidInCone(world, eye, point, spread, radius);
        // A shot leaves along the view as it is now, before this frame's turn: both must be on target.
        const float off = BotAim::offAngle(view, point);
        wantFire = current && inPosition && (melee ? left <= 15.f : left <= tolerance && off <= tolerance) &&
                   weapon->ready() && (!wantZoom || weapons.zoomed) && !kidAtRisk;
        // The kid in the way: closer, the target covers more of the spread.
        if (kidAtRisk && distance > 2.5f)
          walk(world, in, view, feet, target.placement().position(), true, false, now, dt);
      }
      if (current && weapon && !melee && weapon->bulletsLeft == 0 && weapon->ammo > 0 && !weapon->reloading)
        in.tap(InputAction::Reload);
      // One press a shot, each aimed anew after the kick of the last.
      if (wantFire) in.tap(InputAction::Fire);
      break;
    }

    case BotGoal::Kind::FetchKid:
    case BotGoal::Kind::Collect: {
      const bool kid = goal_.kind == BotGoal::Kind::FetchKid;
      activity_ = kid ? "fetching the kid" : "picking something up";
      SceneObject& target = *goal_.target;
      const glm::vec3 point = BotSenses::aimPoint(target, 0.3f);
      if (across(feet, target.placement().position()) > kUseReach) {
        walk(world, in, view, feet, target.placement().position(), kid, true, now, dt);
      } else {
        in.setAxis(InputAxis::MoveX, 0.f);
        in.setAxis(InputAxis::MoveY, 0.f);
        route_.clear();
        const float left = aim_.lookAt(in, view, point, dt);
        if (left < 4.f && BotAim::offAngle(view, point) < 6.f) {
          in.tap(InputAction::Use);
          // Used, or not usable from here: either way look again shortly.
          nextChoice_ = std::min(nextChoice_, now + 0.3f);
        }
      }
      break;
    }

    case BotGoal::Kind::EscortKid:
    case BotGoal::Kind::Explore: {
      activity_ = goal_.kind == BotGoal::Kind::EscortKid ? "leading the kid out" : "looking for hostiles";
      walk(world, in, view, feet, goal_.place, false, true, now, dt);
      if (!route_.active() && across(feet, goal_.place) < 1.5f) {
        if (goal_.kind == BotGoal::Kind::Explore) {
          goal_ = {};
        } else if (const SceneObject* kid = world.findWithTag("kid1")) {
          // The kid keeps its distance behind the player: step on past the zone so that it stops inside.
          glm::vec3 on = goal_.place - kid->placement().position();
          on.y = 0.f;
          if (glm::length(on) > 1.5f) {
            goal_.place += glm::normalize(on) * 2.5f;
            route_.clear();
          }
        }
      }
      break;
    }
  }

  if (wantZoom != zoomHeld_) in.setHeld(InputAction::Zoom, wantZoom);
  zoomHeld_ = wantZoom;
  // Crouch is a switch: pressed again only once the body has taken the last press.
  const FPSPlayer* player = view.FPSPlayerComponent.get();
  if (const FPSRigidBodyWalker* walker = player ? player->FPSWalkerComponent.get() : nullptr;
      walker && walker->crouched != wantCrouch && now >= nextCrouch_) {
    in.tap(InputAction::Crouch);
    nextCrouch_ = now + 0.25f;
  }
  (void)body;
}

bool AutoPlayer::walk(World& world, Input& in, CameraControl& view, const glm::vec3& feet,
                      const glm::vec3& goal, bool replanForMovingGoal, bool look, float now, float dt) {
  const NavMeshService* nav = world.service<NavMeshService>();
  const bool goalMoved = route_.active() && glm::distance(route_.goal(), goal) > 1.5f;
  if (!route_.active() || goalMoved || (replanForMovingGoal && now >= nextPlan_)) {
    if (!nav || !route_.plan(*nav, feet, goal)) {
      // No way there from here: come back to it later.
      chooser_.passOver(goal_.target, now, kPassOverSeconds);
      goal_ = {};
      in.setAxis(InputAxis::MoveX, 0.f);
      in.setAxis(InputAxis::MoveY, 0.f);
      return true;
    }
    nextPlan_ = now + repathInterval;
  }
  glm::vec3 direction = route_.steer(feet);
  if (glm::length(direction) < 0.5f) {
    in.setAxis(InputAxis::MoveX, 0.f);
    in.setAxis(InputAxis::MoveY, 0.f);
    if (sprintHeld_) in.setHeld(InputAction::Sprint, false);
    sprintHeld_ = false;
    return false;
  }
  if (route_.stuck(feet, now)) unstick(world, in, now);
  if (now < strafeUntil_) direction = glm::vec3(direction.z, 0.f, -direction.x) * strafeSign_;
  if (look) {
    // Face the way ahead at eye level.
    const glm::vec3 eye = view.object().placement().position();
    aim_.lookAt(in, view, eye + direction * 10.f, dt);
  }
  moveAlong(in, view, direction, look && now >= strafeUntil_);
  return true;
}

void AutoPlayer::moveAlong(Input& in, const CameraControl& view, const glm::vec3& direction, bool sprint) {
  const Placement& p = view.playerObj->placement();
  glm::vec3 forward = p.forward(), right = p.right();
  forward.y = right.y = 0.f;
  if (glm::length(forward) > 1e-4f) forward = glm::normalize(forward);
  if (glm::length(right) > 1e-4f) right = glm::normalize(right);
  const float y = glm::dot(direction, forward), x = glm::dot(direction, right);
  in.setAxis(InputAxis::MoveX, x);
  in.setAxis(InputAxis::MoveY, y);
  const bool wantSprint = sprint && y > 0.8f;
  if (wantSprint != sprintHeld_) in.setHeld(InputAction::Sprint, wantSprint);
  sprintHeld_ = wantSprint;
}

void AutoPlayer::unstick(World&, Input& in, float now) {
  ++stuckCount_;
  if (stuckCount_ >= kMaxStuck) {
    chooser_.passOver(goal_.target, now, kPassOverSeconds);
    goal_ = {};
    route_.clear();
    stuckCount_ = 0;
    return;
  }
  // Hop, and step sideways for a moment, turn about turn.
  in.tap(InputAction::Jump);
  strafeSign_ = -strafeSign_;
  strafeUntil_ = now + 0.6f;
  nextPlan_ = 0.f;
}

}  // namespace sd
