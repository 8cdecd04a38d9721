/*
 * Writes a label and the kill counter into one HUD text. onFrame chooses the label from the robot
 * and alien flags and the Assault key, and place writes text and position together, since each
 * wording has its own height.
 */
#include "level/wave_text.h"

#include "engine/text_format.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"

namespace sd {

SD_REGISTER_COMPONENT(WaveText);

void WaveText::describe(TypeInfo<WaveText>& t) {
  t.field("waveGui", &WaveText::waveGui)
      .field("waveGui2", &WaveText::waveGui2)
      .field("waveGui3", &WaveText::waveGui3)
      .field("waveGui4", &WaveText::waveGui4)
      .field("waveGui5", &WaveText::waveGui5)
      .field("oldWave", &WaveText::oldWave)
      .field("oldWave2", &WaveText::oldWave2)
      .field("oldWave3", &WaveText::oldWave3)
      .field("oldWave4", &WaveText::oldWave4)
      .field("oldWave5", &WaveText::oldWave5)
      .field("robot", &WaveText::robot)
      .field("alien", &WaveText::alien);
  describeLine(t);
}

void WaveText::onEnable() {
  // The longest label has 18 characters and an int needs at most 11, so 32 holds every line
  // without growing.
  if (HudText* text = fitToScreen()) text->text.reserve(32);
  // Impossible old values, so the first frame always draws.
  oldWave = oldWave2 = oldWave3 = oldWave4 = oldWave5 = -512;
}

void WaveText::place(HudText& text, const char* label, float heightFraction) {
  text.text.assign(label);
  // An empty label also drops the number, which is how Assault mode blanks the line.
  if (*label) formatAppend(text.text, "{}", waveGui2);
  text.pixelOffset = {horizontalOffsetAmt * static_cast<float>(world().screen().width),
                      heightFraction * static_cast<float>(world().screen().height)};
}

void WaveText::onFrame() {
  const float width = static_cast<float>(world().screen().width);
  if (waveGui == oldWave && waveGui2 == oldWave2 && oldWidth == width && waveGui3 == oldWave3 &&
      waveGui4 == oldWave4 && waveGui5 == oldWave5)
    return;
  HudText* text = guiTextComponent.get();
  // Leaves before anything is remembered, so the next frame tries again.
  if (!text) return;
  // Later calls overwrite earlier ones, so the order is the priority: Assault over robot, robot
  // over alien, alien over zombies.
  if (!robot) {
    place(*text, "Killed Zombies: ", 0.1f);
    if (alien) place(*text, "Kicked Aliens: ", 0.13f);
  }
  if (robot) place(*text, "Destroyed Robots: ", 0.07f);
  if (prefs().get(keys::Assault) == 1) place(*text, "", 0.1f);
  text->fontSize = level_rules::fontPixels(fontScale, world().screen().height);
  oldWidth = width;
  text->color = textColor;
  // Only the first two counters are remembered, so a change of the other three redraws every frame.
  oldWave = waveGui;
  oldWave2 = waveGui2;
}

}  // namespace sd
