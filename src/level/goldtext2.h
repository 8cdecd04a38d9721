#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "level/hud_line.h"

namespace sd {

// The HUD line with the level's target ("Gold") and the mission, sector or day; it stops updating in
// free play.
class Goldtext2 : public HudLine {
 public:
  static void describe(TypeInfo<Goldtext2>& t);

  void onFrame() override;

 private:
  std::string line_;  // reused every frame
};

}  // namespace sd
