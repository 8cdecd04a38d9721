#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// Ends the application as soon as it comes back from the background, so the player always restarts
// from the first scene. One instance survives scene loads.
class appquit : public Component {
 public:
  static void describe(TypeInfo<appquit>& t);

  bool forceExit = false;

  void onCreate() override;
  void onApplicationPause(bool paused) override;
  void onFrame() override;
};

}  // namespace sd
