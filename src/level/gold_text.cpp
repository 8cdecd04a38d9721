#include "level/gold_text.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"

namespace sd {

SD_REGISTER_COMPONENT(GoldText);

void GoldText::describe(TypeInfo<GoldText>& t) {
  t.field("textColor", &GoldText::textColor)
      .field("horizontalOffset", &GoldText::horizontalOffset)
      .field("verticalOffset", &GoldText::verticalOffset)
      .field("horizontalOffsetAmt", &GoldText::horizontalOffsetAmt)
      .field("verticalOffsetAmt", &GoldText::verticalOffsetAmt)
      .field("fontScale", &GoldText::fontScale)
      .field("guiTextComponent", &GoldText::guiTextComponent)
      .field("oldWidth", &GoldText::oldWidth)
      .op("UpdateGold", &GoldText::UpdateGold);
}

void GoldText::onFrame() {
  if (prefs().get(keys::FREEMODE) != 0) return;
  horizontalOffsetAmt = horizontalOffset;
  verticalOffsetAmt = verticalOffset;
  guiTextComponent = object().get<HudText>();
  if (HudText* text = guiTextComponent.get())
    text->fontSize = level_rules::fontPixels(fontScale, world().screen().height);
  oldWidth = static_cast<float>(world().screen().width);
  UpdateGold();
}

void GoldText::UpdateGold() {
  if (!guiTextComponent) guiTextComponent = object().get<HudText>();
  HudText* text = guiTextComponent.get();
  if (!text) return;
  text->text.assign("Objectives Killed: ");
  fmt::format_to(std::back_inserter(text->text), "{}", prefs().get(keys::GoldLevel));
  level_rules::layoutHudText(*text, textColor, horizontalOffsetAmt, verticalOffsetAmt, fontScale,
                             world().screen());
  oldWidth = static_cast<float>(world().screen().width);
}

}  // namespace sd
