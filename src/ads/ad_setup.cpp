/*
 * Reads the advertising settings once and shares them between the two services it adds to a world:
 * the video length goes to one, the application identifier to the other. A missing identifier
 * stops nothing; it changes the log line, and both services are still added.
 */
#include "ads/ad_setup.h"

#include <cstdlib>
#include <memory>

#include "ads/ad_settings.h"
#include "ads/local_mobile_ads.h"
#include "ads/local_rewarded_video.h"
#include "engine/log.h"
#include "engine/world.h"

namespace sd {

void installAds(World& world, bool scripted) {
  const std::string configPath = defaultAdConfigPath();
  const AdSettings settings = loadAdSettings(
      world.log(), [](const char* name) { return std::getenv(name); }, configPath);
  // The log names the source of the identifier, not the identifier itself.
  if (settings.applicationId.empty())
    world.log().infof(
        "No advertising application identifier is set ({} or ad_app_id in {}); the advertising "
        "SDK starts without one.",
        kAdAppIdVariable, configPath.empty() ? std::string("smashdown.conf") : configPath);
  else
    world.log().infof("Advertising application identifier taken from {}.", settings.idSource);
  world.addService(std::make_unique<LocalRewardedVideo>(
      world, scripted ? LocalRewardedVideo::Mode::Scripted : LocalRewardedVideo::Mode::Visible,
      settings.videoSeconds));
  world.addService(std::make_unique<LocalMobileAds>(world.log(), settings.applicationId));
}

}  // namespace sd
