#include "level/goldtext2.h"

#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"

namespace sd {

SD_REGISTER_COMPONENT(Goldtext2);

void Goldtext2::describe(TypeInfo<Goldtext2>& t) {
  describeLine(t);
}

void Goldtext2::onFrame() {
  Prefs& p = prefs();
  if (p.get(keys::FREEMODE) != 0) return;
  HudText* text = fitToScreen();
  if (!text) return;

  const level_rules::ModeKeys mode = level_rules::readModeKeys(p);
  const int gold = p.get(keys::Gold);
  if (!lineBuilt_ || !(mode == lineKeys_) || gold != lineGold_) {
    // Built in a buffer of our own so a map without a line leaves the shown text as it was.
    lineSet_ = level_rules::targetLineText(mode, gold, line_);
    lineKeys_ = mode;
    lineGold_ = gold;
    lineBuilt_ = true;
  }
  if (lineSet_ && line_ != text->text) text->text.assign(line_);
  layout(*text);
}

}  // namespace sd
