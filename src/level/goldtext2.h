#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "level/hud_line.h"
#include "level/level_rules.h"

namespace sd {

// The HUD line with the level's target ("Gold") and the mission, sector or day; it stops updating in
// free play.
class Goldtext2 : public HudLine {
 public:
  static void describe(TypeInfo<Goldtext2>& t);

  void onFrame() override;

 private:
  std::string line_;  // reused every frame
  // What the line was last built from: the same keys and target give the same line, so it is built
  // again only when one of them changes.
  level_rules::ModeKeys lineKeys_;
  int lineGold_ = 0;
  bool lineBuilt_ = false;
  bool lineSet_ = false;
};

}  // namespace sd
