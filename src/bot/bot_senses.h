#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/ray_hit.h"

namespace sd {

class SceneObject;
class World;

// What the bot can tell by looking: where to aim at a thing and whether a shot from the eye would land
// on it first. Queries only; nothing in the world changes.
class BotSenses {
 public:
  // The point to aim at: the centre of a prop's collision shape, an NPC's chest zone, or the object's
  // position raised by `fallbackRise` metres when it has neither.
  static glm::vec3 aimPoint(const SceneObject& target, float fallbackRise = 0.5f);
  // Whether a shot from `eye` towards `point` strikes `target` where it takes damage (the prop itself,
  // a body part of an NPC; not a gun it carries) before anything else, within `range` metres. `shooter`
  // is the player's rig, which shots pass through.
  bool lineOfFire(World& world, const glm::vec3& eye, const glm::vec3& point, const SceneObject& target,
                  const SceneObject* shooter, float range);
  // Whether a shot from `eye` at `point` with a spread of `spreadDegrees` could stray onto the kid of a
  // rescue level (its hits fill the danger bar): the kid stands no farther than the target and within
  // the spread, with a margin, of the line.
  // A kid behind a target that covers the whole spread (`targetRadius` metres) is safe.
  static bool kidInCone(World& world, const glm::vec3& eye, const glm::vec3& point, float spreadDegrees,
                        float targetRadius);
  // Whether the kid stands within `distance` metres of `point`.
  static bool kidNear(World& world, const glm::vec3& point, float distance);
  // The point to aim at from `eye` with a clear line of fire: the aim point, else the first of an NPC's
  // other body parts that a shot reaches. False (and `point` the aim point) when none is in the line.
  // With `headFirst` an NPC's head (the part named "Head", which takes the most damage) is tried first.
  bool aimAt(World& world, const glm::vec3& eye, const SceneObject& target, const SceneObject* shooter,
             float range, glm::vec3& point, bool headFirst = false);
  // The object a shot from `eye` along `direction` strikes first within `range`, or null.
  const SceneObject* firstStruck(World& world, const glm::vec3& eye, const glm::vec3& direction, float range,
                                 const SceneObject* shooter);

 private:
  std::vector<RayHit> hits_;  // reused by every cast
};

}  // namespace sd
