#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "level/hud_line.h"

namespace sd {

// The HUD line "Objectives Killed: " with the level's score ("GoldLevel"); it stops updating in free play.
class GoldText : public HudLine {
 public:
  static void describe(TypeInfo<GoldText>& t);

  void onFrame() override;
  // Rebuilds the line at once (the score pop-ups call it).
  void UpdateGold();
};

}  // namespace sd
