#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/window_lifecycle.h"
#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "front_end/appquit.h"

namespace sd {
namespace {

// Counts the world's "application paused" calls as a component sees them.
class PauseProbe : public Component {
 public:
  static void describe(TypeInfo<PauseProbe>&) {}
  std::vector<bool> calls;
  void onApplicationPause(bool paused) override { calls.push_back(paused); }
};
SD_REGISTER_COMPONENT(PauseProbe);

TEST(WindowLifecycle, OnlyMinimisingSendsTheGameToTheBackgroundAndStopsItsFrames) {
  struct Case {
    const char* what;
    std::vector<Uint8> events;
    std::vector<bool> pauses;  // what the game is told, in order
    bool runsFrames;
    bool focused;
  };
  const Case cases[] = {
      {"another window is clicked", {SDL_WINDOWEVENT_FOCUS_LOST}, {}, true, false},
      {"and clicked back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {}, true, true},
      {"minimised", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, {true}, false, false},
      {"minimised and restored",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED},
       {true, false},
       true,
       true},
      {"hidden then shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {true, false}, true, false},
      {"minimised twice is one trip away",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED},
       {true},
       false,
       false},
      {"restored without having gone", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}, {}, true, true},
  };
  for (const Case& c : cases) {
    World world;
    PauseProbe& probe = world.createObject("Probe").add<PauseProbe>();
    WindowLifecycle lifecycle;
    for (Uint8 e : c.events) lifecycle.handle(e, world);
    EXPECT_EQ(probe.calls, c.pauses) << c.what;
    EXPECT_EQ(lifecycle.runsFrames(), c.runsFrames) << c.what;
    EXPECT_EQ(lifecycle.focused(), c.focused) << c.what;
  }
}

// The quit watcher ends the game when it comes back from the background; a click on another window
// must not end it.
TEST(WindowLifecycle, TheQuitWatcherEndsTheGameOnlyAfterATripToTheBackground) {
  struct Case {
    const char* what;
    std::vector<Uint8> events;
    bool quits;
  };
  const Case cases[] = {
      {"focus lost for a while", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
      {"focus lost and back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
      {"minimised, not yet back", {SDL_WINDOWEVENT_MINIMIZED}, false},
      {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true},
  };
  for (const Case& c : cases) {
    World world;
    world.createObject("Quit").add<appquit>();
    WindowLifecycle lifecycle;
    world.step(1.f / 60.f);
    // As the runner does: events between frames, frames only while the game is in the foreground.
    for (Uint8 e : c.events) {
      lifecycle.handle(e, world);
      for (int i = 0; i < 30 && lifecycle.runsFrames() && !world.quitRequested(); ++i) world.step(1.f / 60.f);
    }
    EXPECT_EQ(world.quitRequested(), c.quits) << c.what;
  }
}

}  // namespace
}  // namespace sd
