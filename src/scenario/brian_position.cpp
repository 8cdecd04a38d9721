#include "scenario/brian_position.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "game_state/keys.h"

namespace sd {

SD_REGISTER_COMPONENT(BrianPosition);

void BrianPosition::describe(TypeInfo<BrianPosition>& t) {
  t.field("Brian", &BrianPosition::Brian).field("index", &BrianPosition::index);
}

void BrianPosition::onStart() {
  const int count = static_cast<int>(Brian.size());
  if (count == 0) {
    log().warningf("BrianPosition on {}: the Brian list is empty; no character is shown.", object().path());
    return;
  }
  index = random().range(0, count);
  // Level 1 always shows the second character; a scene with only one shows that one.
  const int chosen = prefs().get(keys::Level) == 1 ? std::min(1, count - 1) : index;
  if (SceneObject* brian = Brian[static_cast<std::size_t>(chosen)].get()) brian->setActive(true);
}

}  // namespace sd
