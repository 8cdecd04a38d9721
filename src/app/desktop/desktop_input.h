#pragma once

#include <SDL.h>

#include <cstdint>

namespace sd {

class World;

// Turns SDL's keyboard, mouse and touch events into the world's named input actions and pointer presses.
// The key table lives in the README.
class DesktopInput {
 public:
  // Mouse pixels to look units: one unit per ten pixels of mouse travel.
  static constexpr float kLookPerPixel = 0.1f;

  // `pixelsPerPoint` turns window coordinates into drawable pixels (high-density screens).
  void handle(const SDL_Event& event, World& world, float pixelsPerPoint);
  // Movement axes from the keys held now.
  void updateAxes(World& world, const std::uint8_t* keyboard) const;
  // While captured the mouse looks and fires; while free it points and presses.
  void setCaptured(bool captured, World& world);
  bool captured() const { return captured_; }
  // True once after F3 was pressed: the NPC debug view goes on or off.
  bool takeDebugViewToggle() {
    const bool toggle = debugViewToggle_;
    debugViewToggle_ = false;
    return toggle;
  }
  // True once after a click of the free pointer that no UI element took.
  bool takeMissedPress() {
    const bool missed = missedPress_;
    missedPress_ = false;
    return missed;
  }

 private:
  bool captured_ = false;
  int touches_ = 0;
  bool missedPress_ = false;
  bool debugViewToggle_ = false;
  bool mouseHeld_ = false;           // the left button went down on the free pointer
  SDL_FingerID gestureFinger_ = -1;  // the finger that presses and drags
};

}  // namespace sd
