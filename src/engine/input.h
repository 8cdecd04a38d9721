#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sd {

// The named actions a player can use, fed by the presenter (keys, mouse, touch) or by a script.
enum class InputAction {
  Fire,
  Reload,
  Use,
  Crouch,
  Prone,
  Sprint,
  Jump,
  LeanLeft,
  LeanRight,
  Zoom,
  SelectNext,
  SelectPrevious,
  Pause,
  BulletTime,
  Command,  // sends the following NPCs to the point aimed at
  Count
};

enum class InputAxis { MoveX, MoveY, LookX, LookY, Count };

std::optional<InputAction> inputActionByName(std::string_view name);
const char* inputActionName(InputAction action);
std::optional<InputAxis> inputAxisByName(std::string_view name);

class Input {
 public:
  bool held(InputAction a) const { return state(a).held; }
  // True during the one frame in which the action went down / up.
  bool pressed(InputAction a) const { return state(a).pressed; }
  bool released(InputAction a) const { return state(a).released; }
  float axis(InputAxis a) const { return axes_[static_cast<int>(a)]; }
  int touchCount() const { return touchCount_; }

  void setHeld(InputAction a, bool down);
  // Down for exactly one frame.
  void tap(InputAction a);
  void setAxis(InputAxis a, float value) { axes_[static_cast<int>(a)] = value; }
  // Look movement accumulates between frames (mouse deltas); it is cleared after each frame.
  void addLook(float dx, float dy);
  void setTouchCount(int count) { touchCount_ = count; }

  // Called by the world after each frame: edges last one frame, taps release.
  void endFrame();

 private:
  struct State {
    bool held = false;
    bool pressed = false;
    bool released = false;
    bool releaseAfterFrame = false;
  };
  const State& state(InputAction a) const { return states_[static_cast<int>(a)]; }
  std::array<State, static_cast<int>(InputAction::Count)> states_{};
  std::array<float, static_cast<int>(InputAxis::Count)> axes_{};
  bool lookIsDelta_ = false;
  int touchCount_ = 0;
};

}  // namespace sd
