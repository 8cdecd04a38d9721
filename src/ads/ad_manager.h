#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace sd {

// The persistent advertising service object: one instance survives every scene change, and it offers
// the quit-the-application operations of the menus.
class AdManager : public Component {
 public:
  static void describe(TypeInfo<AdManager>& t);

  void onCreate() override;

  // Quits at once.
  void Exit();
  // Waits one second of game time, then quits.
  Routine Exit2();
};

}  // namespace sd
