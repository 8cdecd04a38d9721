#include "ads/local_mobile_ads.h"

#include "engine/log.h"

namespace sd {

void LocalMobileAds::initialize(std::string_view applicationId) {
  initializedWith_.assign(applicationId);
  ++initializations_;
  // The identifier itself stays out of the log: it belongs to the advertising account.
  if (applicationId.empty())
    log_.info("Mobile ads started without an application identifier (local stand-in, no network).");
  else
    log_.info("Mobile ads started with the configured application identifier (local stand-in, no network).");
}

}  // namespace sd
