#include "player/remove_body.h"

#include <vector>

#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/world.h"
#include "player/arrow_object.h"

namespace sd {

SD_REGISTER_COMPONENT(RemoveBody);

void RemoveBody::describe(TypeInfo<RemoveBody>& t) {
  t.field("bodyStayTime", &RemoveBody::bodyStayTime)
      .field("removeTime", &RemoveBody::removeTime)
      .op("RemoveTimer", &RemoveBody::RemoveTimer);
}

void RemoveBody::onEnable() {
  removeTime = static_cast<float>(time().time()) + bodyStayTime;
  startRoutine("RemoveTimer", RemoveTimer());
}

void RemoveBody::onDisable() {
  // A living NPC carries its remover disabled; a timer started before that must not take the NPC away.
  stopRoutine("RemoveTimer");
}

Routine RemoveBody::RemoveTimer() {
  if (bodyStayTime > 0.f)
    co_await seconds(bodyStayTime);
  else
    co_await nextFrame();
  releaseStuckArrows(object());
  world().destroy(object());
}

void RemoveBody::releaseStuckArrows(SceneObject& body) {
  std::vector<ArrowObject*> arrows;
  body.getAllInChildren<ArrowObject>(arrows, true);
  for (ArrowObject* arrow : arrows) {
    arrow->object().setParent(nullptr);
    // An arrow that never started (inactive) has not looked up its parts yet.
    if (!arrow->myRigidbody) arrow->myRigidbody = arrow->object().get<PhysicsBody>();
    if (!arrow->myBoxCol) arrow->myBoxCol = arrow->object().get<BoxShape>();
    if (PhysicsBody* rigid = arrow->myRigidbody.get()) rigid->setKinematic(false);
    if (BoxShape* box = arrow->myBoxCol.get()) box->isTrigger = false;
    arrow->object().setTag("Usable");
    arrow->falling = true;
  }
}

}  // namespace sd
