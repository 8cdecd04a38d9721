#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A button's way into a scene that no game rule names, such as the first weapon-shop page: the scene
// is content, so its name is an editor value. Put it on the button's own object.
class OpenScene : public Component {
 public:
  static void describe(TypeInfo<OpenScene>& t);

  std::string scene;

  // Loads `scene` (deferred to the next frame); an empty name is reported and ignored.
  void Open();
};

}  // namespace sd
