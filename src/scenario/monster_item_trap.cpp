/*
 * Switches the listed NPCs off at start and on again at each ActivateObject, both through the
 * setAllActive helper of the ambush zones.
 */
#include "scenario/monster_item_trap.h"

#include "scenario/monster_trigger.h"

namespace sd {

SD_REGISTER_COMPONENT(MonsterItemTrap);

void MonsterItemTrap::describe(TypeInfo<MonsterItemTrap>& t) {
  t.field("npcsToTrigger", &MonsterItemTrap::npcsToTrigger)
      .op("ActivateObject", &MonsterItemTrap::ActivateObject);
}

void MonsterItemTrap::onStart() {
  setAllActive(npcsToTrigger, false);
}

// No fired flag is needed: showing NPCs that are already active asks for the same state again.
void MonsterItemTrap::ActivateObject() {
  setAllActive(npcsToTrigger, true);
}

}  // namespace sd
