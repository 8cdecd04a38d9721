/*
 * Translates SDL events into the game's input. Keys become held actions; the mouse turns the view
 * and fires while captured_ is set, and otherwise acts as the UI pointer, as the first finger
 * does. handle works event by event, while updateAxes takes movement from the current keyboard
 * state. setCaptured switches the role of the mouse and releases what the old role may have left
 * held.
 */
#include "app/desktop/desktop_input.h"

#include <optional>

#include "engine/input.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

namespace {
// Scancodes name key positions, so the controls stay in place on other keyboard layouts. The
// movement keys are absent because updateAxes reads them.
std::optional<InputAction> actionOfKey(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_R:
      return InputAction::Reload;
    case SDL_SCANCODE_F:
      return InputAction::Use;
    case SDL_SCANCODE_G:
      return InputAction::Command;
    case SDL_SCANCODE_C:
    case SDL_SCANCODE_LCTRL:
      return InputAction::Crouch;
    case SDL_SCANCODE_Z:
      return InputAction::Prone;
    case SDL_SCANCODE_LSHIFT:
      return InputAction::Sprint;
    case SDL_SCANCODE_SPACE:
      return InputAction::Jump;
    case SDL_SCANCODE_Q:
      return InputAction::LeanLeft;
    case SDL_SCANCODE_E:
      return InputAction::LeanRight;
    case SDL_SCANCODE_TAB:
      return InputAction::SelectNext;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_P:
      return InputAction::Pause;
    case SDL_SCANCODE_B:
      return InputAction::BulletTime;
    default:
      return std::nullopt;
  }
}

std::optional<InputAction> actionOfMouseButton(std::uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return InputAction::Fire;
  if (button == SDL_BUTTON_RIGHT) return InputAction::Zoom;
  return std::nullopt;
}
}  // namespace

void DesktopInput::handle(const SDL_Event& event, World& world, float pixelsPerPoint) {
  Input& input = world.input();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A key held down sends repeated presses; without this, holding F3 would keep raising the
      // toggle flag.
      if (event.key.repeat) break;
      if (event.key.keysym.scancode == SDL_SCANCODE_F3) {
        if (event.type == SDL_KEYDOWN) debugViewToggle_ = true;
        break;
      }
      if (auto action = actionOfKey(event.key.keysym.scancode))
        input.setHeld(*action, event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      // SDL can also report touches as mouse events; letting them through would handle one finger
      // twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_)
        // Screen y grows downwards; looking up is a positive look axis.
        input.addLook(static_cast<float>(event.motion.xrel) * kLookPerPixel,
                      -static_cast<float>(event.motion.yrel) * kLookPerPixel);
      else if (mouseHeld_)
        world.ui().pointerMove(static_cast<float>(event.motion.x) * pixelsPerPoint,
                               static_cast<float>(event.motion.y) * pixelsPerPoint);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Mouse positions come in window points and the UI works in pixels: at 2 pixels per point, x
      // = 100 becomes 200.
      const float x = static_cast<float>(event.button.x) * pixelsPerPoint;
      const float y = static_cast<float>(event.button.y) * pixelsPerPoint;
      if (captured_) {
        if (auto action = actionOfMouseButton(event.button.button)) input.setHeld(*action, down);
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        if (down) {
          // Set whether or not the UI takes the press, so that moves and the release that follow
          // are still passed on.
          mouseHeld_ = true;
          if (!world.ui().pointerDown(x, y)) missedPress_ = true;
        } else if (mouseHeld_) {
          // Reached only with a press on record: when setCaptured has cancelled the drag, the late
          // release is dropped.
          mouseHeld_ = false;
          world.ui().pointerUp(x, y);
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      // The wheel has no release event, so a tap is sent instead of a held action.
      if (event.wheel.y > 0) input.tap(InputAction::SelectPrevious);
      if (event.wheel.y < 0) input.tap(InputAction::SelectNext);
      break;
    case SDL_FINGERDOWN:
      ++touches_;
      input.setTouchCount(touches_);
      // The first finger presses and drags; others only count as touches. Finger positions come as
      // fractions of the window.
      if (touches_ == 1) {
        // If this finger lifts while another stays down, a new finger makes the count 2 and starts
        // no gesture; the next one begins after all fingers are up.
        gestureFinger_ = event.tfinger.fingerId;
        world.ui().pointerDown(event.tfinger.x * static_cast<float>(world.screen().width),
                               event.tfinger.y * static_cast<float>(world.screen().height));
      }
      break;
    case SDL_FINGERMOTION:
      if (touches_ > 0 && event.tfinger.fingerId == gestureFinger_)
        world.ui().pointerMove(event.tfinger.x * static_cast<float>(world.screen().width),
                               event.tfinger.y * static_cast<float>(world.screen().height));
      break;
    case SDL_FINGERUP:
      // Kept from going below zero if a finger lifts whose press was not counted.
      touches_ = touches_ > 0 ? touches_ - 1 : 0;
      input.setTouchCount(touches_);
      if (event.tfinger.fingerId == gestureFinger_) {
        // With no finger on record, the motion of those still down no longer moves the pointer.
        gestureFinger_ = -1;
        world.ui().pointerUp(event.tfinger.x * static_cast<float>(world.screen().width),
                             event.tfinger.y * static_cast<float>(world.screen().height));
      }
      break;
    default:
      break;
  }
}

void DesktopInput::updateAxes(World& world, const std::uint8_t* keyboard) const {
  // Two keys for one direction still give 1, not 2, and opposite directions cancel: D and A
  // together give 1 - 1 = 0.
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keyboard[a] || keyboard[b] ? 1.f : 0.f; };
  Input& input = world.input();
  input.setAxis(InputAxis::MoveX,
                held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
  input.setAxis(InputAxis::MoveY,
                held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
}

void DesktopInput::setCaptured(bool captured, World& world) {
  // Without this return, each repeated call with the same value would release Fire and Zoom in the
  // middle of play.
  if (captured == captured_) return;
  captured_ = captured;
  // A drag under way when play takes the mouse ends where it is.
  if (captured && mouseHeld_) {
    mouseHeld_ = false;
    world.ui().pointerCancel();
  }
  // The click that closed a menu must not keep firing, and a shot held when a menu opens ends there.
  world.input().setHeld(InputAction::Fire, false);
  // Once the mouse is free, handle no longer turns a right-button release into an action, so a
  // held Zoom would stay on.
  world.input().setHeld(InputAction::Zoom, false);
}

}  // namespace sd
