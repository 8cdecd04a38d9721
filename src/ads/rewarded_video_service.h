#pragma once

#include <functional>
#include <string_view>

#include "engine/service.h"

namespace sd {

class World;

enum class ShowResult { Failed, Skipped, Finished };

// What the game asks of a rewarded-video advertising SDK: is a placement ready, and show it with a
// callback that reports once how it went. Installed on the world by the executable; absent in worlds
// that have none (the show operations then do nothing).
class RewardedVideoService : public Service {
 public:
  virtual bool isReady(std::string_view placement) const = 0;
  virtual void show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

}  // namespace sd
