#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// The HUD line with the level's target ("Gold") and the mission, sector or day; it stops updating in
// free play.
class Goldtext2 : public Component {
 public:
  static void describe(TypeInfo<Goldtext2>& t);

  Color textColor{1.f, 1.f, 1.f, 1.f};
  float horizontalOffset = 0.95f;
  float verticalOffset = 0.075f;
  float horizontalOffsetAmt = 0.78f;
  float verticalOffsetAmt = 0.1f;
  float fontScale = 0.032f;
  Ref<HudText> guiTextComponent;
  float oldWidth = 0.f;

  void onFrame() override;

 private:
  std::string line_;  // reused every frame
};

}  // namespace sd
