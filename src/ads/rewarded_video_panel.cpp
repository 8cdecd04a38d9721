/*
 * Runs the countdown of a visible video and reports how it ended. Either onFrame reaches zero or
 * Close comes first; both go through finish, and done_ lets just one of them report.
 */
#include "ads/rewarded_video_panel.h"

#include <cmath>

#include "ads/local_rewarded_video.h"
#include "engine/text_format.h"
#include "engine/time.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(RewardedVideoPanel);

void RewardedVideoPanel::describe(TypeInfo<RewardedVideoPanel>& t) {
  t.field("secondsLeft", &RewardedVideoPanel::secondsLeft)
      .field("Countdown", &RewardedVideoPanel::Countdown)
      .op("Close", &RewardedVideoPanel::Close);
}

void RewardedVideoPanel::showCountdown() {
  UiText* text = Countdown.get();
  if (!text) return;
  text->text.clear();
  // Rounded up, so 4.2 seconds left reads 5 and 0 does not appear while time remains.
  const int whole = static_cast<int>(std::ceil(secondsLeft > 0.f ? secondsLeft : 0.f));
  formatAppend(text->text, "The reward comes in {} s", whole);
}

void RewardedVideoPanel::onFrame() {
  if (done_) return;
  secondsLeft -= time().unscaledDeltaTime();
  if (secondsLeft <= 0.f) {
    secondsLeft = 0.f;
    finish(true);
    return;
  }
  showCountdown();
}

void RewardedVideoPanel::Close() {
  if (!done_) finish(secondsLeft <= 0.f);
}

void RewardedVideoPanel::finish(bool finished) {
  // Set before reporting, because panelClosed destroys this panel's object and runs the
  // requester's callback.
  done_ = true;
  if (auto* service = world().service<LocalRewardedVideo>())
    service->panelClosed(finished ? ShowResult::Finished : ShowResult::Skipped);
  else
    world().destroy(object());
}

}  // namespace sd
