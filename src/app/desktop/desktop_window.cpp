/*
 * Owns the SDL window and its OpenGL context, and answers questions about pixel size, density and
 * refresh rate. open comes first, as the other methods use the window it makes. Within a frame,
 * readPixels must run before swap, because the back buffer's content is undefined afterwards.
 */
#include "app/desktop/desktop_window.h"

#include <cstring>

#include "app/desktop/gl_api.h"
#include "app/desktop/png_image.h"

namespace sd {

DesktopWindow::~DesktopWindow() {
  // The context goes before the window it was made for. The null checks also cover an open that
  // failed halfway.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool DesktopWindow::open(const char* title, int width, int height, std::string& error) {
  // SDL reads these attributes when it creates the window and context, so they must all be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // flat shadows darken each pixel once
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  // Paced to the display; a driver without vsync is paced by the runner instead.
  SDL_GL_SetSwapInterval(1);
  return true;
}

void DesktopWindow::drawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // Never below 1, so callers can divide by the height to get an aspect ratio.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
}

float DesktopWindow::pixelsPerPoint() const {
  int points = 0, h = 0, pixels = 0;
  SDL_GetWindowSize(window_, &points, &h);
  SDL_GL_GetDrawableSize(window_, &pixels, &h);
  // A window 1280 points wide with 2560 pixels gives 2. A zero width on either side falls back to
  // 1.
  return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.f;
}

double DesktopWindow::refreshPeriod() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it is unknown, which must not reach the division.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60.0;
}

void DesktopWindow::setMouseCaptured(bool captured) {
  // Called every frame by the runner, so SDL is only told about changes.
  if (captured == mouseCaptured_) return;
  mouseCaptured_ = captured;
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void DesktopWindow::readPixels(PngImage& out) const {
  int w = 0, h = 0;
  drawableSize(w, h);
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows run from the bottom; pictures from the top. The window is opaque.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> line(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 then 1 and 3 trade places
  // and row 2 stays.
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = &out.rgba[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &out.rgba[static_cast<std::size_t>(h - 1 - y) * row];
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  // Blending can leave other alpha values in the back buffer, which would show as see-through
  // patches in the saved picture.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

void DesktopWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace sd
