/*
 * Turns SDL window events into focus and background flags, and calls the world's pause only when
 * the background flag changes.
 */
#include "app/desktop/window_lifecycle.h"

#include "engine/world.h"

namespace sd {

void WindowLifecycle::handle(Uint8 windowEvent, World& world) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      focused_ = false;
      // A window hidden after being minimised finds the flag already set, so the world is not
      // paused twice.
      if (!backgrounded_) {
        backgrounded_ = true;
        world.applicationPause(true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (backgrounded_) {
        backgrounded_ = false;
        resumed_ = true;
        world.applicationPause(false);
      }
      break;
    default:
      break;
  }
}

}  // namespace sd
