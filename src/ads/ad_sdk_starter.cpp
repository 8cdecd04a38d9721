#include "ads/ad_sdk_starter.h"

#include "ads/mobile_ads_service.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AdSdkStarter);

void AdSdkStarter::describe(TypeInfo<AdSdkStarter>&) {}

void AdSdkStarter::onStart() {
  // A world without an advertising SDK (tests, tools) has nothing to start.
  auto* ads = world().service<MobileAdsService>();
  if (!ads) return;
  appId_ = ads->configuredApplicationId();
  ads->initialize(appId_);
}

}  // namespace sd
