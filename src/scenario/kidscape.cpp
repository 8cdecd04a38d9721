/*
 * Takes a kid that enters the zone out of play: the rescue is recorded in the prefs first, then
 * the kid is halted, moved and partly hidden.
 */
#include "scenario/kidscape.h"

#include "engine/nav/nav_agent.h"
#include "engine/physics/collision_shape.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"
#include "npc/ai.h"

namespace sd {

SD_REGISTER_COMPONENT(kidscape);

void kidscape::describe(TypeInfo<kidscape>& t) {
  t.field("escapePosition", &kidscape::escapePosition);
}

void kidscape::onTriggerEnter(CollisionShape& other) {
  SceneObject& kid = other.object();
  if (!kid.compareTag("kid1")) return;
  prefs().set(keys::Kid, 1);
  // Brain and agent stop before the move, so neither goes on steering the kid from its old place.
  if (AI* brain = kid.get<AI>()) brain->stopAllRoutines();
  if (NavAgent* agent = kid.get<NavAgent>()) agent->setEnabled(false);
  kid.placement().setPosition(escapePosition);
  // Parts are picked by child index, so the order of the kid's children matters.
  for (std::size_t part : {3u, 4u})
    if (SceneObject* child = kid.child(part)) child->setActive(false);
}

}  // namespace sd
