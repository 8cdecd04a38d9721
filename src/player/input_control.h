#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// The player's controls for this frame, read from the world's input once at the top of the frame so
// every other behaviour of the player sees the same presses. Must be the first component of the player
// object (components of an object run in their order).
class InputControl : public Component {
 public:
  static void describe(TypeInfo<InputControl>& t);

  bool pausePress = false;
  bool bulletTimePress = false;
  bool firePress = false, fireHold = false, fireRelease = false;
  bool reloadPress = false;
  bool usePress = false;
  bool commandPress = false;
  bool crouchPress = false, pronePress = false;
  bool sprintHold = false;
  bool jumpPress = false;
  bool leanLeftHold = false, leanRightHold = false;
  bool zoomHold = false;
  bool selectNextPress = false, selectPreviousPress = false;
  float moveX = 0.f, moveY = 0.f;
  float lookX = 0.f, lookY = 0.f;

  void onFrame() override;
};

}  // namespace sd
