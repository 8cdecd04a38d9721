#pragma once

#include <string>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// Starts the mobile advertising SDK when its scene starts, with the application identifier of the
// advertising account. The identifier comes from the installation's settings (see ad_settings.h), never
// from content, so it is not an editor field.
class AdSdkStarter : public Component {
 public:
  static void describe(TypeInfo<AdSdkStarter>& t);

  void onStart() override;

  const std::string& applicationId() const { return appId_; }

 private:
  std::string appId_;
};

}  // namespace sd
