#pragma once

#include <cstdio>

#include <glm/glm.hpp>

#include "bot/bot_aim.h"
#include "bot/bot_goal.h"
#include "bot/bot_senses.h"
#include "bot/goal_chooser.h"
#include "bot/route_follower.h"
#include "engine/service.h"

namespace sd {

class CameraControl;
class FPSPlayer;
class Input;
class PlayerWeapons;
class WeaponBehavior;

// A bot that plays a level through the same controls as a person: each frame, before the player reads
// its controls, it writes movement, look, fire, aim, reload, weapon-switch, use and jump into the
// world's input. It looks at the world to find what to go after (props in the timed mode, hostile NPCs
// in assault and survival, the kid, the page) and walks there over the navigation mesh; it never writes
// game state. Off until enabled; scenes without a player (menus) are left alone.
class AutoPlayer : public Service {
 public:
  // The world's bot, added (off) when missing.
  static AutoPlayer& install(World& world);

  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  const BotGoal& goal() const { return goal_; }
  // What the bot is doing, in a few words (for a log line or an overlay).
  const char* activity() const { return activity_; }

  float engageRange = 18.f;        // metres from which a gun is fired at a target in the line of fire
  float repathInterval = 1.f;      // game seconds between re-plans towards a moving target
  float rechooseInterval = 0.75f;  // game seconds between looks for a better objective
  std::FILE* trace = nullptr;      // when set, every change of objective is written there, one line each

  void sceneLoaded(World& world) override;
  void frameBegin(World& world) override;

 private:
  void play(World& world, FPSPlayer& player, CameraControl& view, PlayerWeapons& weapons);
  void releaseControls(Input& input);
  void pursue(World& world, Input& input, CameraControl& view, PlayerWeapons& weapons, const glm::vec3& feet,
              float now, float dt);
  // Walks the route towards `goal`; `look` says whether the view should face the way. False once the
  // route's end is reached (nothing left to walk).
  bool walk(World& world, Input& input, CameraControl& view, const glm::vec3& feet, const glm::vec3& goal,
            bool replanForMovingGoal, bool look, float now, float dt);
  void moveAlong(Input& input, const CameraControl& view, const glm::vec3& direction, bool sprint);
  void unstick(World& world, Input& input, float now);
  void forgetLevel();

  bool enabled_ = false;
  const char* activity_ = "off";
  BotGoal goal_;
  GoalChooser chooser_;
  RouteFollower route_;
  BotAim aim_;
  BotSenses senses_;
  float nextChoice_ = 0.f;
  float nextPlan_ = 0.f;
  int stuckCount_ = 0;
  float strafeUntil_ = -1.f;
  float strafeSign_ = 1.f;
  float bulletTimeAsked_ = -10.f;
  float nextCrouch_ = 0.f;
  bool haveLastFeet_ = false;
  glm::vec3 lastFeet_{0.f};
  bool zoomHeld_ = false, fireHeld_ = false, sprintHeld_ = false;
  Ref<SceneObject> strikeTarget_;  // the target struck since strikeStart_
  float strikeStart_ = 0.f;
  bool standPointSet_ = false;  // walking to standPoint_, from where the target can be struck
  glm::vec3 standPoint_{0.f};
};

}  // namespace sd
