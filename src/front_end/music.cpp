/*
 * Keeps one menu-music object alive across scene loads and finds it again by name.
 */
#include "front_end/music.h"

#include "engine/single_instance.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(Music);

void Music::describe(TypeInfo<Music>& t) {
  t.op("Rate", &Music::Rate);
}

void Music::onCreate() {
  keepSingleInstance(*this);
}

SceneObject* Music::findMusicObject(World& world) {
  // Kept roots are searched first, so the survivor wins over a newly loaded scene's copy.
  for (const auto& root : world.keptRoots())
    if (root->name() == kObjectName && root->activeInHierarchy() && !root->markedForDestruction())
      return root.get();
  SceneObject* found = world.find(kObjectName);
  return found && !found->markedForDestruction() ? found : nullptr;
}

}  // namespace sd
