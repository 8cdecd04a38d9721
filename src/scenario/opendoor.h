#pragma once

#include <string>

#include "engine/type_registry.h"

namespace sd {

// A door the player opens and closes with the use action ("PickUpItem"), playing "FPH_Door_Open" and
// "FPH_Door_Close" on its own animation player. A door locked by key or by code only plays `closedSound`;
// nothing in the game unlocks it. After each use the door's collision shape is off for 1 s.
class opendoor : public Component {
 public:
  static void describe(TypeInfo<opendoor>& t);

  bool open = false;
  bool key = false;   // locked, needs a key
  bool code = false;  // locked, needs a code
  std::string openSound;
  std::string closeSound;
  std::string closedSound;  // played when a locked door is used
  std::string unlock;       // carried by the content; no behaviour

  void PickUpItem();
  Routine retard();
};

}  // namespace sd
