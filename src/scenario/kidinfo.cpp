#include "scenario/kidinfo.h"

#include "engine/physics/collision_shape.h"

namespace sd {

SD_REGISTER_COMPONENT(kidinfo);

void kidinfo::describe(TypeInfo<kidinfo>& t) {
  t.field("info", &kidinfo::info)
      .field("signal", &kidinfo::signal)
      .op("hideInfoLater", &kidinfo::hideInfoLater);
}

void kidinfo::onTriggerEnter(CollisionShape& other) {
  // The hint answers the player's body part tagged "Player1", not the body itself.
  if (!other.object().compareTag("Player1")) return;
  if (SceneObject* o = info.get()) o->setActive(true);
  if (SceneObject* o = signal.get()) o->setActive(true);
  startRoutine(hideInfoLater());
}

Routine kidinfo::hideInfoLater() {
  co_await seconds(10.f);
  if (SceneObject* o = info.get()) o->setActive(false);
}

}  // namespace sd
