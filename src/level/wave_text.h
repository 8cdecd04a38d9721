#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// The wave manager's HUD line: NPCs killed in the current wave, worded by the kind of the wave. The wave
// manager writes the counters; the line is rebuilt only when a counter or the screen width changed.
class WaveText : public Component {
 public:
  static void describe(TypeInfo<WaveText>& t);

  int waveGui = 0;   // wave counter (content value)
  int waveGui2 = 0;  // NPCs killed: the one counter shown
  int waveGui3 = 0;  // kill target
  int waveGui4 = 0;  // the "Page" key
  int waveGui5 = 0;  // the "Kid" key
  int oldWave = -512, oldWave2 = -512, oldWave3 = -512, oldWave4 = -512, oldWave5 = -512;
  bool robot = false;
  bool alien = false;
  Color textColor{1.f, 1.f, 1.f, 1.f};
  float horizontalOffset = 0.95f;
  float verticalOffset = 0.075f;
  float horizontalOffsetAmt = 0.78f;
  float verticalOffsetAmt = 0.1f;
  float fontScale = 0.032f;
  Ref<HudText> guiTextComponent;
  float oldWidth = 0.f;

  void onEnable() override;
  void onFrame() override;

 private:
  void place(HudText& text, const char* label, float heightFraction);
};

}  // namespace sd
