#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "level/hud_line.h"

namespace sd {

// The wave manager's HUD line: NPCs killed in the current wave, worded by the kind of the wave. The wave
// manager writes the counters; the line is rebuilt only when a counter or the screen width changed.
class WaveText : public HudLine {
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

  void onEnable() override;
  void onFrame() override;

 private:
  void place(HudText& text, const char* label, float heightFraction);
};

}  // namespace sd
