#pragma once

#include <SDL.h>

#include <string>

namespace sd {

struct PngImage;

// The game's window with its OpenGL 3.3 core context.
class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with a sentence when no window or no OpenGL 3.3 context can be had.
  bool open(const char* title, int width, int height, std::string& error);
  // Size of the picture in pixels (may differ from window points on high-density screens).
  void drawableSize(int& width, int& height) const;
  float pixelsPerPoint() const;
  // Seconds between two display refreshes; 1/60 when the display does not say.
  double refreshPeriod() const;
  void setMouseCaptured(bool captured);
  // The picture drawn so far this frame (before the swap), rows from the top.
  void readPixels(PngImage& out) const;
  void swap();
  SDL_Window* handle() const { return window_; }
  std::uint32_t id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool mouseCaptured_ = false;
};

}  // namespace sd
