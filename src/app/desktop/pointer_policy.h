#pragma once

#include <string>
#include <vector>

namespace sd {

class World;
struct UiDrawItem;

// Whether the mouse pointer is free (menus and panels) or captured for looking (play).
//
// The pointer is free while any active interactable button is on screen or the game is paused (time scale
// 0). Level screens also carry on-screen controls for touch screens (pause, reload) that stay up through all
// of play; with them alone the mouse could never look around. So in a scene seen through a main camera, a
// click that no UI element takes captures the pointer for play, and it stays captured until the game pauses,
// another scene opens, the camera view goes, or more buttons come up than were there at the click (a win,
// lose or other panel opening).
class PointerPolicy {
 public:
  bool wantsFreePointer(World& world, const std::vector<UiDrawItem>& layout);
  // A click of the free pointer that no UI element took.
  void pressMissed(World& world, const std::vector<UiDrawItem>& layout);

  static int pressableButtonsOnScreen(World& world, const std::vector<UiDrawItem>& layout);

 private:
  bool playCaptured_ = false;
  int buttonsAtCapture_ = 0;
  std::string captureScene_;
};

}  // namespace sd
