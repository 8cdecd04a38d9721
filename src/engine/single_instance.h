#pragma once

#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

// The rule of the objects that survive scene loads (the music, the quit watcher, the advertising
// manager): the first instance to wake in a run is kept across loads; every later copy, which a scene
// may carry so that it works when opened on its own, removes itself at once.
//
// The registered instance is whichever kept object already carries a component of this type. Holding it
// in the world rather than in a class-wide variable keeps separate worlds (tests) apart, and the
// registration lapses by itself if the kept object is ever destroyed.
//
// Returns true when `self` is the surviving instance. A copy is switched off before it is destroyed, so
// that for the rest of this frame no lookup by name finds it instead of the survivor.
template <class T>
bool keepSingleInstance(T& self) {
  World& world = self.world();
  SceneObject& mine = self.object();
  for (const auto& root : world.keptRoots()) {
    if (root->markedForDestruction()) continue;
    T* registered = root->template getInChildren<T>(true);
    if (!registered) continue;
    if (&registered->object() == &mine) return true;
    mine.setActive(false);
    world.destroy(mine);
    return false;
  }
  world.keepAcrossLoads(mine);
  return true;
}

}  // namespace sd
