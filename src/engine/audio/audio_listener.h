#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// Where the game is heard from. The audio service takes the first enabled listener on an active object;
// with none it hears from the main camera.
class AudioListener : public Component {
 public:
  static void describe(TypeInfo<AudioListener>& t);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace sd
