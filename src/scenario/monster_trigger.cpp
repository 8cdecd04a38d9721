#include "scenario/monster_trigger.h"

#include "engine/physics/collision_shape.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/tags.h"

namespace sd {

SD_REGISTER_COMPONENT(MonsterTrigger);

void MonsterTrigger::describe(TypeInfo<MonsterTrigger>& t) {
  t.field("npcsToTrigger", &MonsterTrigger::npcsToTrigger);
}

void setAllActive(const std::vector<Ref<SceneObject>>& objects, bool active) {
  for (const Ref<SceneObject>& npc : objects)
    if (SceneObject* o = npc.get()) o->setActive(active);
}

void MonsterTrigger::onStart() {
  setAllActive(npcsToTrigger, false);
}

void MonsterTrigger::onTriggerEnter(CollisionShape& other) {
  // The zone is destroyed at the end of the frame; a second body entering in the same frame changes nothing.
  if (fired_ || !other.object().compareTag(tags::Player)) return;
  fired_ = true;
  // Hidden NPCs placed under the zone would go with it; they move up to the zone's parent first.
  for (const Ref<SceneObject>& npc : npcsToTrigger)
    if (SceneObject* o = npc.get(); o && o->isDescendantOf(object())) o->setParent(object().parent());
  setAllActive(npcsToTrigger, true);
  world().destroy(object());
}

}  // namespace sd
