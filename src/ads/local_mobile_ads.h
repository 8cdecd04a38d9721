#pragma once

#include <string>

#include "ads/mobile_ads_service.h"

namespace sd {

class Log;

// The stand-in for the mobile advertising SDK: no network is reachable, so starting it only records
// the identifier and says so in the log. A real SDK binding replaces this class.
class LocalMobileAds final : public MobileAdsService {
 public:
  LocalMobileAds(Log& log, std::string configuredId) : log_(log), configured_(std::move(configuredId)) {}

  void initialize(std::string_view applicationId) override;
  const std::string& configuredApplicationId() const override { return configured_; }

  bool initialized() const { return initializations_ > 0; }
  int initializations() const { return initializations_; }
  const std::string& initializedWith() const { return initializedWith_; }

 private:
  Log& log_;
  std::string configured_;
  std::string initializedWith_;
  int initializations_ = 0;
};

}  // namespace sd
