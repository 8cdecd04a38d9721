#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// The HUD line "Objectives Killed: " with the level's score ("GoldLevel"); it stops updating in free play.
class GoldText : public Component {
 public:
  static void describe(TypeInfo<GoldText>& t);

  Color textColor{1.f, 1.f, 1.f, 1.f};
  float horizontalOffset = 0.95f;
  float verticalOffset = 0.075f;
  float horizontalOffsetAmt = 0.78f;
  float verticalOffsetAmt = 0.1f;
  float fontScale = 0.032f;
  Ref<HudText> guiTextComponent;
  float oldWidth = 0.f;

  void onFrame() override;
  // Rebuilds the line at once (the score pop-ups call it).
  void UpdateGold();
};

}  // namespace sd
