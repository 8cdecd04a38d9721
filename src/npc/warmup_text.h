#pragma once

#include "level/hud_line.h"

namespace sd {

// The wave manager's warm-up display: a HUD line that the manager feeds with the countdown and fades out
// when the wave starts. It places itself while the wave has begun and is not complete; its text is always
// empty, so what shows is only its colour fading (the countdown is carried, not written out).
class WarmupText : public HudLine {
 public:
  static void describe(TypeInfo<WarmupText>& t);

  WarmupText();

  float warmupGui = 0;  // the countdown, written by the manager
  bool waveBegins = false;
  bool waveComplete = false;
  bool robot = false;  // robot levels sit a little higher

  void onEnable() override;
  void onFrame() override;

 private:
  float oldWarmup_ = -512.f;
};

}  // namespace sd
