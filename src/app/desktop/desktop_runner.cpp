#include "app/desktop/desktop_runner.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/desktop/desktop_input.h"
#include "app/desktop/desktop_presenter.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/png_image.h"
#include "app/desktop/pointer_policy.h"
#include "app/desktop/sdl_audio_backend.h"
#include "app/desktop/window_lifecycle.h"
#include "app/script_recorder.h"
#include "engine/audio/audio_service.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

namespace {
constexpr float kMaxFrameSeconds = 0.1f;

// SDL is started for the window's lifetime and shut down on every way out.
struct SdlVideo {
  bool ok = false;
  SdlVideo() {
    // Touches arrive as finger events; SDL must not also pretend they are mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~SdlVideo() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

bool saveScreenshot(const DesktopWindow& window, const std::string& path, Log& log) {
  PngImage picture;
  window.readPixels(picture);
  std::string error;
  if (!picture.write(path, error)) {
    log.error(error);
    return false;
  }
  log.infof("Screenshot saved to {} ({}x{}).", path, picture.width, picture.height);
  return true;
}
}  // namespace

int runDesktop(World& world, const RunOptions& options) {
  SdlVideo video;
  if (!video.ok) {
    world.log().errorf("Cannot start the window system: {}", SDL_GetError());
    return 2;
  }
  DesktopWindow window;
  std::string error;
  if (!window.open("Smashdown", options.screenWidth, options.screenHeight, error)) {
    world.log().error(error);
    return 2;
  }
  DesktopPresenter presenter;
  if (!presenter.init(world, error)) {
    world.log().errorf("Cannot draw the game: {}", error);
    return 2;
  }
  presenter.setDebugView(options.debugView);

  if (!options.mute) {
    auto speakers = std::make_unique<SdlAudioBackend>(world.log());
    if (speakers->open(error))
      AudioService::install(world, std::move(speakers));
    else
      world.log().warningf("The game runs without sound: {}.", error);
  }

  DesktopInput input;
  PointerPolicy pointer;
  ScriptRecorder recorder;
  if (!options.recordPath.empty() && !recorder.open(options.recordPath, options, error)) {
    world.log().error(error);
    return 2;
  }
  const double startTime = world.time().unscaledTime();
  const double refresh = window.refreshPeriod();
  Uint64 lastTick = SDL_GetPerformanceCounter();
  const double tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  float frameSeconds = options.dtGiven ? options.dt : 1.f / 60.f;
  bool running = true;
  WindowLifecycle lifecycle;
  // Buttons light up under the pointer only once a person has moved the mouse, so a pointer that merely
  // rests on the window (virtual displays, screenshots) changes nothing in the picture.
  bool pointerMoved = false;
  bool restKnown = false;
  int restX = 0, restY = 0;
  int exitCode = 0;

  while (running) {
    SDL_Event event;
    const float pixelsPerPoint = window.pixelsPerPoint();
    // In the background no frames run: sleep until the window comes back (or closes).
    bool haveEvent = lifecycle.runsFrames() ? SDL_PollEvent(&event) != 0 : SDL_WaitEvent(&event) != 0;
    while (haveEvent) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT && event.window.windowID == window.id()) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        lifecycle.handle(event.window.event, world);
      }
      input.handle(event, world, pixelsPerPoint);
      if (!running) break;
      haveEvent = lifecycle.runsFrames() ? SDL_PollEvent(&event) != 0 : SDL_WaitEvent(&event) != 0;
    }
    if (!running) break;
    if (lifecycle.takeResumed()) lastTick = SDL_GetPerformanceCounter();
    input.updateAxes(world, SDL_GetKeyboardState(nullptr));
    if (input.takeDebugViewToggle()) presenter.setDebugView(!presenter.debugView());

    int width = 0, height = 0;
    window.drawableSize(width, height);
    world.screen().width = width;
    world.screen().height = height;
    recorder.beforeFrame(world);
    world.step(frameSeconds);
    if (world.quitRequested()) break;

    // Menus and pauses free the pointer; play captures it for looking.
    // One layout serves the pointer rule and the drawing.
    const std::vector<UiDrawItem>& layout = world.ui().layout();
    if (input.takeMissedPress()) pointer.pressMissed(world, layout);
    input.setCaptured(lifecycle.focused() && !pointer.wantsFreePointer(world, layout), world);
    window.setMouseCaptured(input.captured());
    float pointerX = -1.f, pointerY = -1.f;
    if (!input.captured() && SDL_GetMouseFocus() == window.handle()) {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      if (!restKnown) {
        restKnown = true;
        restX = mx;
        restY = my;
      }
      pointerMoved = pointerMoved || mx != restX || my != restY;
      if (pointerMoved) {
        pointerX = static_cast<float>(mx) * pixelsPerPoint;
        pointerY = static_cast<float>(height) - static_cast<float>(my) * pixelsPerPoint;
      }
    }
    presenter.draw(world, layout, width, height, pointerX, pointerY);

    if (options.runSeconds && world.time().unscaledTime() - startTime >= *options.runSeconds - 1e-6) {
      if (!options.screenshotPath.empty() && !saveScreenshot(window, options.screenshotPath, world.log()))
        exitCode = 2;
      running = false;
    }
    window.swap();

    // Vsync paces the loop; where the driver does not wait (virtual displays), wait out the refresh here.
    Uint64 now = SDL_GetPerformanceCounter();
    const double spent = static_cast<double>(now - lastTick) * tickSeconds;
    if (spent + 0.001 < refresh) {
      SDL_Delay(static_cast<Uint32>((refresh - spent) * 1000.0));
      now = SDL_GetPerformanceCounter();
    }
    if (!options.dtGiven)
      frameSeconds =
          std::min(static_cast<float>(static_cast<double>(now - lastTick) * tickSeconds), kMaxFrameSeconds);
    lastTick = now;
  }
  window.setMouseCaptured(false);
  if (!recorder.close(error)) {
    world.log().error(error);
    exitCode = 2;
  }
  return exitCode;
}

}  // namespace sd
