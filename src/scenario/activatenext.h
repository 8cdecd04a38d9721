#pragma once

#include "engine/type_registry.h"

namespace sd {

// Makes the button on its object usable 1 s after the object is switched on, so a panel that just appeared
// cannot be pressed by the tap that opened it.
class activatenext : public Component {
 public:
  static void describe(TypeInfo<activatenext>& t);

  void onEnable() override;
  Routine enableLater();
};

}  // namespace sd
