#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "engine/content_library.h"
#include "engine/world.h"

using namespace sd;

namespace {

int checkContent(const RunOptions& options) {
  World world;
  world.content().setRoot(options.contentDir);
  const auto problems = world.content().checkAll();
  for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.message().c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "smashdown: %zu content problem(s) in %s\n", problems.size(),
                 options.contentDir.c_str());
    return 2;
  }
  std::printf("Content OK: %zu scenes and %zu templates in %s\n", world.content().sceneNames().size(),
              world.content().templateNames().size(), options.contentDir.c_str());
  return 0;
}

bool displayPresent() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!parseCommandLine(argc, argv, options, error)) {
    std::fprintf(stderr, "smashdown: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  options.contentDir = resolveContentDir(options, argv[0]);
  if (options.checkContent) return checkContent(options);

  // A broken script fails before anything runs.
  std::unique_ptr<Script> script;
  if (!options.scriptPath.empty()) {
    script = std::make_unique<Script>();
    if (!script->load(options.scriptPath, error)) {
      std::fprintf(stderr, "smashdown: %s\n", error.c_str());
      return 2;
    }
  }
  std::unique_ptr<World> world = createGameWorld(options, error);
  if (!world) {
    std::fprintf(stderr, "smashdown: %s\n", error.c_str());
    return 2;
  }
  if (!options.headless && !displayPresent()) {
    std::fprintf(stderr, "smashdown: no display found; running the headless demo instead\n");
    options.headless = true;
  }
  if (!options.headless && !options.screenshotPath.empty()) {
    std::fprintf(stderr, "smashdown: this build has no desktop presenter yet; cannot take a screenshot\n");
    return 2;
  }
  return runHeadless(*world, options, script.get());
}
