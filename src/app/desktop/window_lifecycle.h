#pragma once

#include <SDL.h>

namespace sd {

class World;

// What the window's state means for the game. Clicking another window only takes the keyboard and mouse
// away: the game keeps running and lets the pointer go. Minimising (or hiding) the window sends the game
// to the background, told once through its "application paused" call, and no frames run until the window
// is restored, as a phone runs none for an app in the background.
class WindowLifecycle {
 public:
  // Takes one SDL window event (event.window.event) and tells the world what it means.
  void handle(Uint8 windowEvent, World& world);

  bool focused() const { return focused_; }
  bool backgrounded() const { return backgrounded_; }
  // Frames run unless the game is in the background.
  bool runsFrames() const { return !backgrounded_; }
  // True once after coming back: the time spent away is not a frame's length.
  bool takeResumed() {
    const bool resumed = resumed_;
    resumed_ = false;
    return resumed;
  }

 private:
  bool focused_ = true;
  bool backgrounded_ = false;
  bool resumed_ = false;
};

}  // namespace sd
