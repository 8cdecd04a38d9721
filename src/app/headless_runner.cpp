#include "app/headless_runner.h"

#include <cstdio>

#include "app/script.h"
#include "engine/world.h"

namespace sd {

namespace {
constexpr double kDemoSeconds = 5.0;
}

int runHeadless(World& world, const RunOptions& options, const Script* script) {
  if (!world.loadSceneNow(options.scene)) {
    std::fprintf(stderr, "smashdown: the start scene '%s' could not be opened (see the lines above)\n",
                 options.scene.c_str());
    return 2;
  }
  world.step(options.dt);  // a script starts once the start scene has run its first frame

  int code = 0;
  if (script) {
    ScriptRunner runner(world, options.dt);
    std::string message;
    switch (runner.run(*script, options.runSeconds ? *options.runSeconds : -1.0, message)) {
      case ScriptOutcome::Passed:
      case ScriptOutcome::Stopped:
        break;
      case ScriptOutcome::ExpectationFailed:
        std::fprintf(stderr, "%s\n", message.c_str());
        code = 1;
        break;
      case ScriptOutcome::BadLine:
        std::fprintf(stderr, "%s\n", message.c_str());
        code = 2;
        break;
    }
  } else {
    const double limit = options.runSeconds ? *options.runSeconds : kDemoSeconds;
    while (!world.quitRequested() && world.time().unscaledTime() < limit - 1e-9) world.step(options.dt);
    if (!options.runSeconds)
      std::printf("Smashdown headless demo: scene '%s' ran %ld frames (%.1f s).\n",
                  world.activeSceneName().c_str(), world.time().frameCount(), world.time().unscaledTime());
  }
  world.shutdown();
  return code;
}

}  // namespace sd
