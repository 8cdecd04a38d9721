#pragma once

#include "engine/type_registry.h"

namespace sd {

// Switches its object off a number of game seconds after it was switched on: the opening banner.
class HideAfterSeconds : public Component {
 public:
  static void describe(TypeInfo<HideAfterSeconds>& t);

  float seconds = 4.f;

  void onEnable() override;
  Routine hideLater();
};

}  // namespace sd
