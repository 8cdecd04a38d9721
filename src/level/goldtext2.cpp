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

  level_rules::ModeKeys mode;
  mode.level = p.get(keys::Level);
  mode.map = p.get(keys::Map);
  mode.assault = p.get(keys::Assault);
  mode.survival = p.get(keys::SurvivalMode);
  mode.nonStop = p.get(keys::NonStopMode);
  // Built in a buffer of our own so a map without a line leaves the shown text as it was.
  if (level_rules::targetLineText(mode, p.get(keys::Gold), line_) && line_ != text->text)
    text->text.assign(line_);
  level_rules::layoutHudText(*text, textColor, horizontalOffsetAmt, verticalOffsetAmt, fontScale,
                             world().screen());
}

}  // namespace sd
