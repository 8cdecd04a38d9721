/*
 * Copies the world's input into plain fields once per frame, so the player's behaviours read one
 * shared snapshot instead of asking the input themselves. Buttons become press, hold or release
 * flags. Move axes are limited to -1..1, while look axes keep their size and lose only NaN. The
 * fields hold good only after onFrame has run, so a component that reads them in its own onFrame
 * must run later.
 */
#include "player/input_control.h"

#include <algorithm>

#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(InputControl);

void InputControl::describe(TypeInfo<InputControl>& t) {
  t.field("pausePress", &InputControl::pausePress)
      .field("bulletTimePress", &InputControl::bulletTimePress)
      .field("firePress", &InputControl::firePress)
      .field("fireHold", &InputControl::fireHold)
      .field("fireRelease", &InputControl::fireRelease)
      .field("reloadPress", &InputControl::reloadPress)
      .field("usePress", &InputControl::usePress)
      .field("commandPress", &InputControl::commandPress)
      .field("crouchPress", &InputControl::crouchPress)
      .field("pronePress", &InputControl::pronePress)
      .field("sprintHold", &InputControl::sprintHold)
      .field("jumpPress", &InputControl::jumpPress)
      .field("leanLeftHold", &InputControl::leanLeftHold)
      .field("leanRightHold", &InputControl::leanRightHold)
      .field("zoomHold", &InputControl::zoomHold)
      .field("selectNextPress", &InputControl::selectNextPress)
      .field("selectPreviousPress", &InputControl::selectPreviousPress)
      .field("moveX", &InputControl::moveX)
      .field("moveY", &InputControl::moveY)
      .field("lookX", &InputControl::lookX)
      .field("lookY", &InputControl::lookY);
}

void InputControl::onFrame() {
  const Input& in = world().input();
  // Every field is overwritten each frame, so a flag set from elsewhere lasts only until the next
  // run.
  pausePress = in.pressed(InputAction::Pause);
  bulletTimePress = in.pressed(InputAction::BulletTime);
  firePress = in.pressed(InputAction::Fire);
  fireHold = in.held(InputAction::Fire);
  fireRelease = in.released(InputAction::Fire);
  reloadPress = in.pressed(InputAction::Reload);
  usePress = in.pressed(InputAction::Use);
  commandPress = in.pressed(InputAction::Command);
  crouchPress = in.pressed(InputAction::Crouch);
  pronePress = in.pressed(InputAction::Prone);
  sprintHold = in.held(InputAction::Sprint);
  jumpPress = in.pressed(InputAction::Jump);
  leanLeftHold = in.held(InputAction::LeanLeft);
  leanRightHold = in.held(InputAction::LeanRight);
  zoomHold = in.held(InputAction::Zoom);
  selectNextPress = in.pressed(InputAction::SelectNext);
  selectPreviousPress = in.pressed(InputAction::SelectPrevious);
  // Axes arrive from sticks and scripts; anything outside -1..1 (or not a number) is cut back.
  auto unit = [](float v) { return v == v ? std::clamp(v, -1.f, 1.f) : 0.f; };
  // A move axis of 1.4 becomes 1 and -3 becomes -1. NaN needs its own test because std::clamp
  // would hand it back unchanged.
  moveX = unit(in.axis(InputAxis::MoveX));
  moveY = unit(in.axis(InputAxis::MoveY));
  lookX = in.axis(InputAxis::LookX);
  lookY = in.axis(InputAxis::LookY);
  // NaN is the only float unequal to itself. Look values are not clamped, so 7.5 passes through as
  // 7.5.
  if (lookX != lookX) lookX = 0.f;
  if (lookY != lookY) lookY = 0.f;
}

}  // namespace sd
