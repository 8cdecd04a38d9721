#include "scenario/kidposition.h"

#include "engine/random.h"

namespace sd {

SD_REGISTER_COMPONENT(kidposition);

void kidposition::describe(TypeInfo<kidposition>& t) {
  t.field("kid", &kidposition::kid)
      .field("kid2", &kidposition::kid2)
      .field("kid3", &kidposition::kid3)
      .field("kid4", &kidposition::kid4);
}

// At load, before anything starts, so the chosen kid runs its set-up with the rest of the scene.
void kidposition::onCreate() {
  const Ref<SceneObject>* placements[] = {&kid, &kid2, &kid3, &kid4};
  if (SceneObject* chosen = placements[random().range(0, 4)]->get()) chosen->setActive(true);
}

}  // namespace sd
