/*
 * Redraws the score line each frame outside free play: fitToScreen sizes the font, then UpdateGold
 * rewrites and places the text.
 */
#include "level/gold_text.h"

#include <charconv>

#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"

namespace sd {

SD_REGISTER_COMPONENT(GoldText);

void GoldText::describe(TypeInfo<GoldText>& t) {
  describeLine(t).op("UpdateGold", &GoldText::UpdateGold);
}

void GoldText::onFrame() {
  if (prefs().get(keys::FREEMODE) != 0) return;
  fitToScreen();
  UpdateGold();
}

void GoldText::UpdateGold() {
  // Calls from outside onFrame can arrive before fitToScreen has found the component.
  if (!guiTextComponent) guiTextComponent = object().get<HudText>();
  HudText* text = guiTextComponent.get();
  if (!text) return;
  text->text.assign("Objectives Killed: ");
  // Written every frame: the number goes straight in, without a pattern to parse.
  char digits[16];
  // Sixteen characters are enough: the longest 32-bit value, -2147483648, takes 11.
  const auto written = std::to_chars(digits, digits + sizeof digits, prefs().get(keys::GoldLevel));
  text->text.append(digits, written.ptr);
  layout(*text);
}

}  // namespace sd
