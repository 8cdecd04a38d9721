// What the brain reads of the NPC's own health and weapon, and of props that touch it.

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "engine/nav/nav_agent.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"

namespace sd {

// Fetches the sibling weapon, health and agent into Refs that the methods below read; without a
// health component the NPC counts as neither down, crawling nor jumping, and without a weapon a
// strike runs its full timing but fires nothing.
void AI::linkOwnComponents() {
  NPCAttackComponent = object().get<NPCAttack>();
  CharacterDamageComponent = object().get<CharacterDamage>();
  agent = object().get<NavAgent>();
}

bool AI::npcDown() const {
  const CharacterDamage* health = CharacterDamageComponent.get();
  return health && health->down;
}

bool AI::npcCrawling() const {
  const CharacterDamage* health = CharacterDamageComponent.get();
  return health && health->crawling;
}

bool AI::npcJumping() const {
  const CharacterDamage* health = CharacterDamageComponent.get();
  return health && health->jumping1;
}

void AI::fireWeapon() {
  if (NPCAttack* weapon = NPCAttackComponent.get()) weapon->Fire();
}

bool AI::healthShare(float& share, bool& dead) const {
  const CharacterDamage* health = CharacterDamageComponent.get();
  // Leaves share and dead unwritten; lifebar ends its routine on this false.
  if (!health) return false;
  // Guards the division against a zero initial value. The share is not clamped: 200 hit points of
  // an initial 100 give 2.
  share = health->initialHitPoints > 0 ? health->hitPoints / health->initialHitPoints : 0.f;
  dead = health->hitPoints <= 0;
  return true;
}

bool AI::propIsBreakable(const SceneObject& prop) {
  return prop.get<BreakableObject>() != nullptr;
}

}  // namespace sd
