#pragma once

#include "level/score.h"

namespace sd {

// The headshot pop-up: pays like `Score`, with "HEADSHOT" on a line above the value.
class Scoreheadshot : public Score {
 public:
  static void describe(TypeInfo<Scoreheadshot>& t);

 protected:
  void composeText(std::string& out) const override;
};

}  // namespace sd
