#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;

// Hides the lock over every level button of a level grid that "LevelUnlock" opens. Lock j of map m goes
// once level 10·m + j + 1 is open; locks are never shown again during the scene.
class Levels : public Component {
 public:
  static void describe(TypeInfo<Levels>& t);

  static constexpr int kButtons = 10;

  // The lock objects over the grid's ten level buttons, in position order.
  Ref<SceneObject> Button00, Button01, Button02, Button03, Button04, Button05, Button06, Button07, Button08,
      Button09;
  // The lock of position j (0 to 9).
  Ref<SceneObject>& lock(int j);

  void onFrame() override;

  // How many locks of the grid of `map` the stored "LevelUnlock" opens (0 to 10); 0 for a map outside
  // 0 to 5, whose grid has no levels.
  static int openLocks(int map, int levelUnlock);
};

}  // namespace sd
