#pragma once

#include <string>
#include <string_view>

#include "engine/service.h"

namespace sd {

// What the game asks of a mobile advertising SDK: start it with the application identifier of the
// advertising account. The identifier is a setting of the installation; the service holds the one that
// was configured so the starter component need not know where settings live.
class MobileAdsService : public Service {
 public:
  virtual void initialize(std::string_view applicationId) = 0;
  virtual const std::string& configuredApplicationId() const = 0;
};

}  // namespace sd
