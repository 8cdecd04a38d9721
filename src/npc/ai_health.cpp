// What the brain reads of the NPC's own health and weapon, and of props that touch it.

#include "engine/nav/nav_agent.h"
#include "npc/ai.h"

namespace sd {

void AI::linkOwnComponents() {
  agent = object().get<NavAgent>();
}

// The health and weapon components link here once their classes are in the tree; until then an NPC
// behaves as one without them: never down, never crawling, a strike that hits nothing.
bool AI::npcDown() const {
  return false;
}

bool AI::npcCrawling() const {
  return false;
}

bool AI::npcJumping() const {
  return false;
}

void AI::fireWeapon() {}

bool AI::healthShare(float&, bool&) const {
  return false;
}

bool AI::propIsBreakable(const SceneObject&) {
  return false;
}

}  // namespace sd
