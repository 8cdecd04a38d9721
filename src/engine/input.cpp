/*
 * Turns calls from devices or scripts into action states that last a frame. setHeld and tap record
 * edges as they arrive, and endFrame clears them once the frame has read them. The name lookups
 * scan tables indexed by enum value.
 */
#include "engine/input.h"

namespace sd {

namespace {
// Must follow the order of InputAction; one name too few still compiles and leaves a null pointer
// at the end.
constexpr std::array<const char*, static_cast<int>(InputAction::Count)> kActionNames = {
    "fire",      "reload", "use",        "crouch",         "prone", "sprint",     "jump",   "leanLeft",
    "leanRight", "zoom",   "selectNext", "selectPrevious", "pause", "bulletTime", "command"};
constexpr std::array<const char*, static_cast<int>(InputAxis::Count)> kAxisNames = {"moveX", "moveY", "lookX",
                                                                                    "lookY"};
}  // namespace

std::optional<InputAction> inputActionByName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(InputAction::Count); ++i)
    if (name == kActionNames[i]) return static_cast<InputAction>(i);
  return std::nullopt;
}

const char* inputActionName(InputAction action) {
  return kActionNames[static_cast<int>(action)];
}

std::optional<InputAxis> inputAxisByName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(InputAxis::Count); ++i)
    if (name == kAxisNames[i]) return static_cast<InputAxis>(i);
  return std::nullopt;
}

void Input::setHeld(InputAction a, bool down) {
  State& s = states_[static_cast<int>(a)];
  // Only a change makes an edge, so repeated downs press once. Down and up within one frame leave
  // both edges set.
  if (down && !s.held) s.pressed = true;
  if (!down && s.held) s.released = true;
  s.held = down;
  s.releaseAfterFrame = false;
}

void Input::tap(InputAction a) {
  setHeld(a, true);
  states_[static_cast<int>(a)].releaseAfterFrame = true;
}

void Input::addLook(float dx, float dy) {
  lookIsDelta_ = true;
  axes_[static_cast<int>(InputAxis::LookX)] += dx;
  axes_[static_cast<int>(InputAxis::LookY)] += dy;
}

void Input::endFrame() {
  for (State& s : states_) {
    s.pressed = false;
    s.released = false;
    if (s.releaseAfterFrame) {
      s.releaseAfterFrame = false;
      s.held = false;
      // Set after the clearing above, so a tap reads pressed in one frame and released in the
      // next.
      s.released = true;
    }
  }
  if (lookIsDelta_) {
    axes_[static_cast<int>(InputAxis::LookX)] = 0;
    axes_[static_cast<int>(InputAxis::LookY)] = 0;
    lookIsDelta_ = false;
  }
}

}  // namespace sd
