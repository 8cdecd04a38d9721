#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class UiText;

// The full-screen "video" of the local rewarded-video stand-in: counts down in real seconds (a video
// plays on while the game is paused) and reports to the service when it is closed or runs out.
class RewardedVideoPanel : public Component {
 public:
  static void describe(TypeInfo<RewardedVideoPanel>& t);

  float secondsLeft = 5.f;
  Ref<UiText> Countdown;

  void onFrame() override;
  // The close button: before the end the video counts as skipped.
  void Close();

  void showCountdown();

 private:
  void finish(bool finished);
  bool done_ = false;
};

}  // namespace sd
