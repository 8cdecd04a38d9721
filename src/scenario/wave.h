#pragma once

#include "engine/type_registry.h"

namespace sd {

// Content that belongs to one NPC kind (a group of zombies, robots or aliens, their props): when the level
// loads it keeps its object only if that kind was chosen, by the monster toggles of the level mode ("Easy",
// "Robot", "Alien") or by survival, which chooses all ("Easy1", "Robot1", "Alien1").
class wave : public Component {
 public:
  static void describe(TypeInfo<wave>& t);

  bool robot = false;
  bool alien = false;

  // Whether content of this kind stays, by the keys as they are now.
  bool kindChosen() const;

  void onCreate() override;
};

}  // namespace sd
