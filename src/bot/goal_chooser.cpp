/*
 * Chooses what the bot does next by testing goals in a fixed order and returning the first that
 * applies. Each gather call refills the shared candidates_ list, visibleNearest sorts it and casts
 * rays, and walkNearest then measures paths over that same sorted list, so the calls must keep
 * this order. Targets that cannot be reached go into skips_, which later gathers consult.
 * standPointFor separately finds a spot to shoot from, and stillValid tells whether a goal chosen
 * earlier still holds.
 */
#include "bot/goal_chooser.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "damage/food_pickup.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"
#include "npc/npc_spawner.h"
#include "player/weapon_pickup.h"
#include "scenario/kidscape.h"

namespace sd {

namespace {
constexpr int kWalkCandidates = 6;  // nearest objectives (straight line) whose walk is measured

// Hurting the kid loses a rescue level; an NPC with faction 1 is on the player's side.
bool isKid(const SceneObject& o) {
  return o.compareTag("kid1");
}
}  // namespace

bool GoalChooser::isIntactProp(const SceneObject& o) {
  const BreakableObject* prop = o.get<BreakableObject>();
  // Anything with an AI is refused here, while isHostileAlive demands one, so no object passes
  // both tests.
  return prop && o.activeInHierarchy() && !o.markedForDestruction() && !prop->broken && !prop->robot &&
         !o.get<AI>();
}

bool GoalChooser::isHostileAlive(const SceneObject& o) {
  const AI* brain = o.get<AI>();
  if (!brain || !o.activeInHierarchy() || o.markedForDestruction() || brain->factionNum == 1 || isKid(o))
    return false;
  const CharacterDamage* health = o.get<CharacterDamage>();
  // An NPC without a CharacterDamage component has no hit points to check and counts as alive.
  return !health || (health->hitPoints > 0.f && !health->die);
}

bool GoalChooser::stillValid(World& world, const BotGoal& goal) {
  // The reference is resolved anew on each call, and a null target fails every kind that needs
  // one. EscortKid and Explore are given a place instead of a target, so they do not look at it.
  const SceneObject* target = goal.target.get();
  switch (goal.kind) {
    case BotGoal::Kind::None:
      return false;
    case BotGoal::Kind::Smash:
      return target && isIntactProp(*target);
    case BotGoal::Kind::Kill:
      return target && isHostileAlive(*target);
    case BotGoal::Kind::FetchKid: {
      const AI* kid = target ? target->get<AI>() : nullptr;
      // Once the kid follows the player this goal ends, and choose() moves on to EscortKid.
      return kid && target->activeInHierarchy() && !kid->followPlayer && world.prefs().get(keys::Kid) == 0;
    }
    case BotGoal::Kind::EscortKid:
      return world.prefs().get(keys::Kid) == 0;
    case BotGoal::Kind::Collect:
      return target && target->activeInHierarchy() && !target->markedForDestruction();
    case BotGoal::Kind::Explore:
      return true;
  }
  return false;
}

void GoalChooser::passOver(const Ref<SceneObject>& target, float now, float seconds) {
  if (!target) return;
  // With 30 seconds asked each time, the same target is left out for 30, 60, 120, 240 and then 480
  // seconds; the cap on the shift holds it there.
  for (Skip& s : skips_)
    if (s.target.get() == target.get()) {
      // Each failure again keeps it out twice as long: others are tried first.
      s.until = now + seconds * static_cast<float>(1 << std::min(++s.times, 4));
      return;
    }
  // The entry outlives its time and goes only with reset(), so a failure long after the first
  // still doubles the wait.
  skips_.push_back({target, now + seconds, 0});
}

void GoalChooser::reset() {
  skips_.clear();
  candidates_.clear();
}

bool GoalChooser::skipped(const SceneObject& o, float now) const {
  for (const Skip& s : skips_)
    if (s.target.get() == &o && s.until > now) return true;
  return false;
}

void GoalChooser::gatherProps(World& world, const Situation& at) {
  candidates_.clear();
  props_.clear();
  world.findAllComponents<BreakableObject>(props_);
  for (BreakableObject* p : props_) {
    SceneObject& o = p->object();
    if (!isIntactProp(o) || skipped(o, at.time)) continue;
    // The distance is a straight line from the eye to the aim point, not the length of a walk.
    candidates_.push_back({&o, glm::distance(at.eye, BotSenses::aimPoint(o))});
  }
}

void GoalChooser::gatherHostiles(World& world, const Situation& at, bool includeSkipped) {
  candidates_.clear();
  brains_.clear();
  world.findAllComponents<AI>(brains_);
  for (AI* a : brains_) {
    SceneObject& o = a->object();
    if (!isHostileAlive(o) || (!includeSkipped && skipped(o, at.time))) continue;
    // A swat NPC takes one point a hit: every other hostile within 25 m more comes first.
    const float toughness = (a->swat && !includeSkipped) ? 25.f : 0.f;
    // The stored value is a rank rather than a pure distance: a swat NPC 5 m away is entered as
    // 30. With includeSkipped the surcharge is dropped.
    candidates_.push_back({&o, glm::distance(at.eye, BotSenses::aimPoint(o)) + toughness});
  }
}

SceneObject* GoalChooser::visibleNearest(World& world, const Situation& at, float range) {
  // Sorts the shared list in place, which walkNearest relies on afterwards.
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  int looked = 0;
  for (const Candidate& c : candidates_) {
    // The list is in ascending order, so the first candidate out of range ends the search. At most
    // 16 candidates are tested, which bounds the number of casts per call.
    if (c.distance > range || looked++ >= 16) break;
    if (senses_.lineOfFire(world, at.eye, BotSenses::aimPoint(*c.object), *c.object, at.body, range))
      return c.object;
  }
  return nullptr;
}

SceneObject* GoalChooser::walkNearest(const NavMeshService* nav, const Situation& at, float now) {
  // `candidates_` is sorted by visibleNearest.
  SceneObject* best = nullptr;
  float bestLength = 0.f;
  int measured = 0;
  for (const Candidate& c : candidates_) {
    if (measured >= kWalkCandidates) break;
    if (best && c.distance > bestLength) break;  // a straight line is never longer than the walk
    // Without a mesh no walk can be measured, so the first candidate in the sorted list is taken.
    if (!nav) return c.object;
    bool complete = false;
    const glm::vec3 goal = c.object->placement().position();
    // Counted before the search, so failed paths use up the allowance too and a call never plans
    // more than kWalkCandidates paths.
    ++measured;
    if (!nav->findPath(at.feet, goal, scratchPath_, complete) || scratchPath_.empty()) {
      // This changes skips_ and not candidates_, so the loop over the candidates stays valid; the
      // next gather leaves the object out.
      passOver(Ref<SceneObject>(c.object), now, 30.f);
      continue;
    }
    const glm::vec3 end = scratchPath_.back();
    // The complete flag is not consulted: a path is good enough if it ends within 2.5 m of the
    // object, both across and in height. This admits objects that do not stand on the mesh
    // themselves.
    if (glm::distance(glm::vec2(end.x, end.z), glm::vec2(goal.x, goal.z)) > 2.5f ||
        std::abs(end.y - goal.y) > 2.5f) {
      passOver(Ref<SceneObject>(c.object), now, 30.f);
      continue;
    }
    float length = 0.f;
    for (std::size_t i = 1; i < scratchPath_.size(); ++i)
      length += glm::distance(scratchPath_[i - 1], scratchPath_[i]);
    if (!best || length < bestLength) {
      best = c.object;
      bestLength = length;
    }
  }
  return best;
}

bool GoalChooser::standPointFor(World& world, const NavMeshService& nav, const SceneObject& target,
                                const glm::vec3& aim, const glm::vec3& feet, float eyeHeight,
                                float maxDistance, const SceneObject* body, glm::vec3& out) {
  constexpr int kDirections = 12;
  bool found = false;
  float bestLength = 0.f;
  // Rings are tried from the inside out, and the search stops after the first one with a usable
  // place. The shortest walk is therefore compared only among the 12 directions of one ring, 30
  // degrees apart.
  for (float ring : {0.8f, 1.4f, 2.2f, 3.5f, 5.f, 8.f}) {
    if (ring > maxDistance) break;
    for (int i = 0; i < kDirections; ++i) {
      const float angle = glm::two_pi<float>() * static_cast<float>(i) / kDirections;
      const glm::vec3 probe = aim + glm::vec3(std::sin(angle) * ring, 0.f, std::cos(angle) * ring);
      glm::vec3 ground;
      // The probe is lowered from the aim's height to that of the feet: with the aim at 1.5 and
      // the feet at 0 it drops by 1.5 m, so the mesh is sampled at walking level.
      if (!nav.samplePosition(probe - glm::vec3(0.f, aim.y - feet.y, 0.f), 1.5f, ground)) continue;
      const glm::vec3 eye = ground + glm::vec3(0.f, eyeHeight, 0.f);
      // The sampled ground can lie off the ring and the eye off the aim's height, so the true
      // distance is checked again.
      if (glm::distance(eye, aim) > maxDistance) continue;
      if (!senses_.lineOfFire(world, eye, aim, target, body, maxDistance + 0.5f)) continue;
      bool complete = false;
      // Unlike in walkNearest the path must be complete, because the shot was tested from exactly
      // this place.
      if (!nav.findPath(feet, ground, scratchPath_, complete) || !complete) continue;
      float length = 0.f;
      for (std::size_t k = 1; k < scratchPath_.size(); ++k)
        length += glm::distance(scratchPath_[k - 1], scratchPath_[k]);
      if (!found || length < bestLength) {
        found = true;
        bestLength = length;
        out = ground;
      }
    }
    if (found) return true;  // the nearest ring that serves
  }
  return found;
}

SceneObject* GoalChooser::threat(World& world, const Situation& at) {
  // Replaces whatever candidates_ held, so a caller must gather again before using the list for
  // something else.
  gatherHostiles(world, at);
  return visibleNearest(world, at, threatRange);
}

BotGoal GoalChooser::choose(World& world, const NavMeshService* nav, const Situation& at) {
  BotGoal goal;
  const Prefs& prefs = world.prefs();

  // The kid of a rescue level, and its escape zone.
  SceneObject* kid = world.findWithTag("kid1");
  const AI* kidBrain = kid ? kid->get<AI>() : nullptr;
  const CharacterDamage* kidHealth = kid ? kid->get<CharacterDamage>() : nullptr;
  const kidscape* zone = world.findComponent<kidscape>();
  // Rescue also needs an escape zone and a kid that can be asked to follow; kidAlive below needs
  // neither, so the kid is guarded even when there is nothing left to escort.
  const bool rescue = kidBrain && zone && prefs.get(keys::Kid) == 0 && kidBrain->followOnUse &&
                      (!kidHealth || kidHealth->hitPoints > 0.f);

  const bool kidAlive = kidBrain && kid->activeInHierarchy() && (!kidHealth || kidHealth->hitPoints > 0.f);
  if (at.mortal || kidAlive)
    if (SceneObject* enemy = threat(world, at)) {
      goal.kind = BotGoal::Kind::Kill;
      goal.target = enemy;
      return goal;
    }
  // Hostiles after the kid or close to it, even a safe one, are the next threat: ten blows and the level is
  // lost.
  if (kidAlive) {
    gatherHostiles(world, at, true);  // even one given up on before: the kid comes first
    const glm::vec3 kidAt = kid->placement().position();
    // The list is unsorted here and no line of fire is asked for: the first hostile that targets
    // the kid or stands within kidGuardRange is taken, though it may be out of sight.
    for (const Candidate& c : candidates_)
      if (c.object->get<AI>()->target.get() == kid ||
          glm::distance(c.object->placement().position(), kidAt) < kidGuardRange) {
        goal.kind = BotGoal::Kind::Kill;
        goal.target = c.object;
        return goal;
      }
  }

  // A kid that was passed over does not block the bot: the choice falls through to the goals below
  // until the wait is over.
  if (rescue && !skipped(*kid, at.time)) {
    if (!kidBrain->followPlayer) {
      goal.kind = BotGoal::Kind::FetchKid;
      goal.target = kid;
    } else {
      goal.kind = BotGoal::Kind::EscortKid;
      goal.place = zone->object().placement().position();
    }
    return goal;
  }

  // A pickup lying about that the player can use and the bot has not given up on.
  const auto usable = [&](const Component* pickup) -> SceneObject* {
    // Only the one pickup handed in is judged; if it is skipped or lacks the "Usable" tag, no
    // other of its type is tried.
    if (!pickup) return nullptr;
    SceneObject& o = pickup->object();
    return o.compareTag("Usable") && !skipped(o, at.time) ? &o : nullptr;
  };
  if (prefs.get(keys::Page) == 0)
    if (SceneObject* page = usable(world.findComponent<FoodPickup>())) {
      goal.kind = BotGoal::Kind::Collect;
      goal.target = page;
      return goal;
    }

  // Props to smash in the timed and free modes, hostiles to kill in assault and survival: the nearest in
  // sight, else the nearest by walking.
  const bool smashing = at.mode == LevelOutcome::Mode::Timed || at.mode == LevelOutcome::Mode::Free;
  const bool fighting = at.mode == LevelOutcome::Mode::Assault || at.mode == LevelOutcome::Mode::Survival;
  if (smashing || fighting) {
    if (smashing)
      gatherProps(world, at);
    else
      gatherHostiles(world, at);
    SceneObject* next = visibleNearest(world, at, sightRange);
    // Must come after visibleNearest, which has sorted the list even when it returns null.
    if (!next) next = walkNearest(nav, at, at.time);
    if (next) {
      goal.kind = smashing ? BotGoal::Kind::Smash : BotGoal::Kind::Kill;
      goal.target = next;
      return goal;
    }
  }

  if (at.gunsEmpty)
    if (SceneObject* pickup = usable(world.findComponent<WeaponPickup>())) {
      goal.kind = BotGoal::Kind::Collect;
      goal.target = pickup;
      return goal;
    }

  if (fighting) {
    // Nobody about: wait where they come from.
    const NPCSpawner* nearest = nullptr;
    float best = 0.f;
    std::vector<NPCSpawner*> spawners;
    world.findAllComponents<NPCSpawner>(spawners);
    for (const NPCSpawner* s : spawners) {
      const float d = glm::distance(s->object().placement().position(), at.feet);
      // Spawners closer than 6 m are left out, so a bot already waiting at one is sent to the
      // nearest of the others.
      if (d < 6.f) continue;
      if (!nearest || d < best) {
        nearest = s;
        best = d;
      }
    }
    if (nearest) {
      goal.kind = BotGoal::Kind::Explore;
      goal.place = nearest->object().placement().position();
    }
  }
  // Returns either the Explore goal set just above or, when nothing applied, the goal as it was
  // default-constructed.
  return goal;
}

}  // namespace sd
