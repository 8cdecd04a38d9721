/*
 * Passes a video request on to the world's video service, if there is one. A true result means
 * that the callback was handed to the service, not that a video has played.
 */
#include "ads/video_requests.h"

#include <utility>

#include "engine/log.h"
#include "engine/world.h"

namespace sd {

bool showRewardedVideo(World& world, std::function<void(ShowResult)> onResult) {
  auto* ads = world.service<RewardedVideoService>();
  // Checked first so that an unready placement gives false here rather than a Failed answer
  // through the callback.
  if (!ads || !ads->isReady(kVideoPlacement)) return false;
  ads->show(kVideoPlacement, std::move(onResult));
  return true;
}

void logShowResult(Log& log, ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      log.error("The ad failed to be shown.");
      break;
    case ShowResult::Skipped:
      log.info("The ad was skipped before reaching the end.");
      break;
    case ShowResult::Finished:
      log.info("The ad was successfully shown.");
      break;
  }
}

}  // namespace sd
