#pragma once

#include <string>

#include "engine/type_registry.h"

namespace sd {

// A 3D score pop-up: each time it is enabled it faces the camera, shows its value and pays it into the
// level's score, the gold key and the ammunition of the player's chosen weapon (capped at 999).
class Score : public Component {
 public:
  static void describe(TypeInfo<Score>& t);

  int score = 0;   // the pop-up's value, set in the content
  int weapon = 0;  // the "Weapon" key, copied when the pop-up opens

  void onEnable() override;

 protected:
  // The shown text for a value.
  virtual void composeText(std::string& out) const;
};

}  // namespace sd
