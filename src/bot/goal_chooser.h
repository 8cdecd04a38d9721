#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "bot/bot_goal.h"
#include "bot/bot_senses.h"
#include "bot/level_outcome.h"
#include "engine/ref.h"

namespace sd {

class AI;
class BreakableObject;
class NavMeshService;
class SceneObject;
class World;

// Picks the bot's next objective from what is in the level, in this order:
//   1. a hostile NPC in sight within `threatRange` when the player can be hurt or a kid is about, then
//      any hostile near the kid;
//   2. the kid of a rescue level, while it is not safe: fetch it, then lead it to the escape zone;
//   3. the page of a page level, while it is not found;
//   4. the level's own goal: props in the timed mode, hostile NPCs in assault and survival (when none is
//      about, the spawn point nearest to the player that is not right here);
//   5. a weapon lying about, when every gun is empty.
// Among props and NPCs the one in the line of fire wins, then the one with the shortest walk. Objectives
// the bot could not reach are passed over for a while.
class GoalChooser {
 public:
  float threatRange = 14.f;   // metres
  float sightRange = 30.f;    // metres a target in the line of fire counts as seen
  float kidGuardRange = 9.f;  // metres: hostiles this close to the kid are dealt with first

  struct Situation {
    glm::vec3 eye{0.f};   // the view centre's origin
    glm::vec3 feet{0.f};  // the player's feet
    const SceneObject* body = nullptr;
    LevelOutcome::Mode mode = LevelOutcome::Mode::None;
    bool mortal = false;     // the player can be hurt
    bool gunsEmpty = false;  // no round left for any gun
    float time = 0.f;        // game seconds
  };

  BotGoal choose(World& world, const NavMeshService* nav, const Situation& at);
  // A place on the mesh, at most `maxDistance` metres across from the target's aim point, from which a
  // shot at eye height (`eyeHeight` above the feet) strikes the target first; the one with the shortest
  // walk from `feet`. False when there is none.
  bool standPointFor(World& world, const NavMeshService& nav, const SceneObject& target, const glm::vec3& aim,
                     const glm::vec3& feet, float eyeHeight, float maxDistance, const SceneObject* body,
                     glm::vec3& out);
  // Leaves `target` out of the choice for `seconds` (an objective the bot could not reach), twice as
  // long each time it is passed over again (up to 16 times as long).
  void passOver(const Ref<SceneObject>& target, float now, float seconds);
  void reset();
  // Whether the objective is still worth pursuing (not broken, not dead, not taken, still there).
  static bool stillValid(World& world, const BotGoal& goal);
  // The prop, NPC or kid is one the rules let the bot hurt.
  static bool isHostileAlive(const SceneObject& o);
  static bool isIntactProp(const SceneObject& o);

 private:
  struct Skip {
    Ref<SceneObject> target;
    float until = 0.f;
    int times = 0;  // passed over again after the first time
  };
  struct Candidate {
    SceneObject* object = nullptr;
    float distance = 0.f;
  };
  bool skipped(const SceneObject& o, float now) const;
  SceneObject* visibleNearest(World& world, const Situation& at, float range);
  SceneObject* walkNearest(const NavMeshService* nav, const Situation& at, float now);
  SceneObject* threat(World& world, const Situation& at);
  void gatherProps(World& world, const Situation& at);
  void gatherHostiles(World& world, const Situation& at, bool includeSkipped = false);

  BotSenses senses_;
  std::vector<Skip> skips_;
  std::vector<Candidate> candidates_;
  std::vector<glm::vec3> scratchPath_;
  std::vector<BreakableObject*> props_;
  std::vector<AI*> brains_;
};

}  // namespace sd
