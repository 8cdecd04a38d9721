/*
 * Takes the program from its command line to one of four ends: the usage text, the content check,
 * a headless run or a desktop window. Options settle first, because the later choices depend on
 * them: a missing display can still turn a window run into a headless one. Script errors and
 * option clashes are found before createGameWorld, so they cost no world. Failures detected here
 * go to stderr and return 2, while runHeadless and runDesktop supply their own codes.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ads/ad_setup.h"
#include "app/ads_script_command.h"
#include "app/autoplay_script_command.h"
#include "app/command_line.h"
#include "app/desktop/desktop_runner.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/level_content_report.h"
#include "app/script.h"
#include "app/soak_script_commands.h"
#include "bot/auto_player.h"
#include "engine/content_library.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/world.h"

using namespace sd;

namespace {

// Works in two stages. The level report opens scenes, so it is built only once checkAll has found
// nothing; a content problem in either stage gives 2.
int checkContent(const RunOptions& options) {
  // This World gets a content root and nothing else; createGameWorld and the ads are not involved.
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
  const auto levels = LevelContentReport::build(options.contentDir, NavMeshCache::defaultFolder());
  LevelContentReport::print(stdout, levels);
  if (const int n = LevelContentReport::problemCount(levels)) {
    std::fprintf(stderr, "smashdown: %d level content problem(s) in %s\n", n, options.contentDir.c_str());
    return 2;
  }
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
  registerAdsScriptCommand();
  // Registration has to come before load, since parsing looks commands up in the extension map and
  // rejects a name it does not find.
  registerSoakScriptCommands();
  registerAutoplayScriptCommand();
  std::unique_ptr<Script> script;
  if (!options.scriptPath.empty()) {
    script = std::make_unique<Script>();
    if (!script->load(options.scriptPath, error)) {
      std::fprintf(stderr, "smashdown: %s\n", error.c_str());
      return 2;
    }
  }
  if (!options.headless && !displayPresent()) {
    // A screenshot request cannot fall back to the headless demo, so it ends the run instead.
    if (!options.screenshotPath.empty()) {
      std::fprintf(stderr, "smashdown: --screenshot needs a display (run it under xvfb-run)\n");
      return 2;
    }
    std::fprintf(stderr, "smashdown: no display found; running the headless demo instead\n");
    options.headless = true;
  }
  // Without a display the block above has already set headless, so a script given without
  // --headless is refused only where a display exists.
  if (!options.headless && script) {
    std::fprintf(stderr, "smashdown: --script runs headless; add --headless\n");
    return 2;
  }
  // The demo tour is not the player's game: it plays in a throwaway store unless a store is named.
  const bool demo = options.headless && !script && !options.runSeconds && !options.autoplay;
  // A store named on the command line is kept even for the demo.
  if (demo && options.prefsPath.empty()) options.prefsPath = ":memory:";
  std::unique_ptr<World> world = createGameWorld(options, error);
  if (!world) {
    std::fprintf(stderr, "smashdown: %s\n", error.c_str());
    return 2;
  }
  // Headless runs answer rewarded videos as the script says; a window shows the stand-in's panel.
  installAds(*world, options.headless);
  if (options.autoplay) AutoPlayer::install(*world).setEnabled(true);
  if (options.headless) return runHeadless(*world, options, script.get());

  if (!world->loadSceneNow(options.scene)) {
    std::fprintf(stderr, "smashdown: the start scene '%s' could not be opened (see the lines above)\n",
                 options.scene.c_str());
    return 2;
  }
  const int code = runDesktop(*world, options);
  world->shutdown();
  return code;
}
