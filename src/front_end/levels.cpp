/*
 * Each frame, turns the stored map and unlock count into a number of open levels and deactivates
 * that many locks. Nothing here reactivates a lock if the count drops.
 */
#include "front_end/levels.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"

namespace sd {

SD_REGISTER_COMPONENT(Levels);

namespace {
// Order matters: entry j must be lock j, because onFrame() hides a leading run.
constexpr Ref<SceneObject> Levels::*kLocks[Levels::kButtons] = {
    &Levels::Button00, &Levels::Button01, &Levels::Button02, &Levels::Button03, &Levels::Button04,
    &Levels::Button05, &Levels::Button06, &Levels::Button07, &Levels::Button08, &Levels::Button09};
}  // namespace

Ref<SceneObject>& Levels::lock(int j) {
  return this->*kLocks[j];
}

void Levels::describe(TypeInfo<Levels>& t) {
  t.field("Button00", &Levels::Button00)
      .field("Button01", &Levels::Button01)
      .field("Button02", &Levels::Button02)
      .field("Button03", &Levels::Button03)
      .field("Button04", &Levels::Button04)
      .field("Button05", &Levels::Button05)
      .field("Button06", &Levels::Button06)
      .field("Button07", &Levels::Button07)
      .field("Button08", &Levels::Button08)
      .field("Button09", &Levels::Button09);
}

int Levels::openLocks(int map, int levelUnlock) {
  if (map < 0 || map > 5) return 0;
  // Lock j hides when "LevelUnlock" > 10·map + j, i.e. for j < LevelUnlock − 10·map.
  const long long open = static_cast<long long>(levelUnlock) - 10LL * map;
  // Map 2 with levelUnlock 23 gives 3, hiding locks 0 to 2; 20 gives 0, and 35 is capped at
  // kButtons.
  return open <= 0 ? 0 : (open >= kButtons ? kButtons : static_cast<int>(open));
}

void Levels::onFrame() {
  const int open = openLocks(prefs().get(keys::Map), prefs().get(keys::LevelUnlock));
  // Unset references are skipped, and the activeSelf() test avoids repeating setActive(false)
  // every frame.
  for (int j = 0; j < open; ++j)
    if (SceneObject* o = lock(j).get(); o && o->activeSelf()) o->setActive(false);
}

}  // namespace sd
