#include "app/headless_runner.h"

#include <cstdio>
#include <cstdlib>

#include <string>

#include "app/script.h"
#include "app/world_report.h"
#include "bot/auto_player.h"
#include "bot/level_outcome.h"
#include "engine/world.h"

namespace sd {

namespace {

constexpr int kNarratedTexts = 8;

// One line per scene the demo reaches, with the first texts a player would read there.
void narrateScene(World& world) {
  std::string line;
  int shown = 0;
  forEachShownText(world, [&](const ShownText& t) {
    if (!t.active || t.text.empty() || shown >= kNarratedTexts) return;
    line += shown++ ? " | " : ": ";
    for (char c : t.text) line += c == '\n' ? ' ' : c;
  });
  std::printf("  %6.1f s  %s%s\n", world.time().unscaledTime(), world.activeSceneName().c_str(),
              line.c_str());
}

// Without a script or a time limit the game plays the shipped demo tour: through the menus into
// a level and back, narrating each scene it reaches.
int runDemo(World& world, const RunOptions& options) {
  Script tour;
  std::string error;
  if (!tour.load(options.contentDir + "/demo.play", error)) {
    std::fprintf(stderr, "smashdown: the demo tour cannot be played: %s\n", error.c_str());
    return 2;
  }
  std::printf("Smashdown headless demo (no display): a tour from the title screen into a level.\n");
  narrateScene(world);
  std::string lastScene = world.activeSceneName();
  ScriptRunner runner(world, options.dt);
  runner.afterFrame = [&lastScene](World& w) {
    if (w.activeSceneName() == lastScene) return;
    lastScene = w.activeSceneName();
    // The scene's first frame has run, so its texts are set up.
    narrateScene(w);
  };
  std::string message;
  const ScriptOutcome outcome = runner.run(tour, -1.0, message);
  if (outcome == ScriptOutcome::ExpectationFailed || outcome == ScriptOutcome::BadLine) {
    std::fprintf(stderr, "smashdown: the demo tour stopped: %s\n", message.c_str());
    return 1;
  }
  std::printf("Demo over after %.1f s in '%s'. Run with a display to play.\n", world.time().unscaledTime(),
              world.activeSceneName().c_str());
  return 0;
}

// The bot plays the start scene (a level, or "Loading" on its way to one) until the level ends, the
// time given with --run is up, or, without one, a level without a countdown has gone on for
// kAutoplaySeconds of game time. One line tells the result; exit 0 only for a win.
constexpr double kAutoplaySeconds = 900.0;
constexpr double kFindLevelSeconds = 10.0;
constexpr double kLingerSeconds = 0.5;  // the frame after the end: panels and keys settle

int runAutoplay(World& world, const RunOptions& options) {
  // A debugging aid: every objective the bot takes up, on standard error.
  if (AutoPlayer* bot = world.service<AutoPlayer>(); bot && std::getenv("SMASHDOWN_AUTOPLAY_TRACE"))
    bot->trace = stderr;
  double endedAt = -1.0;
  LevelOutcome outcome;
  std::string levelScene;
  while (!world.quitRequested()) {
    const double now = world.time().unscaledTime();
    if (options.runSeconds && now >= *options.runSeconds - 1e-9) break;
    world.step(options.dt);
    const LevelOutcome seen = LevelOutcome::read(world);
    if (seen.inLevel) {
      outcome = seen;
      levelScene = world.activeSceneName();
    } else if (!levelScene.empty()) {
      break;  // the level was left (its end screen moves on by itself in some modes)
    }
    if (levelScene.empty() && now > kFindLevelSeconds) {
      std::fprintf(
          stderr,
          "smashdown: --autoplay found no level to play: scene '%s' has no level referee after %.0f s\n",
          world.activeSceneName().c_str(), kFindLevelSeconds);
      return 2;
    }
    if (outcome.ended() && endedAt < 0.0) endedAt = now;
    if (endedAt >= 0.0 && now - endedAt >= kLingerSeconds) break;
    if (!options.runSeconds && outcome.inLevel && outcome.limit <= 0.f && outcome.seconds >= kAutoplaySeconds)
      break;
  }
  if (levelScene.empty()) {
    std::fprintf(stderr, "smashdown: --autoplay found no level to play in scene '%s'\n",
                 world.activeSceneName().c_str());
    return 2;
  }
  std::printf("autoplay: %s, %s level %d: %s\n", levelScene.c_str(), LevelOutcome::modeName(outcome.mode),
              outcome.level, outcome.summary().c_str());
  return outcome.won ? 0 : 1;
}

}  // namespace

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
  } else if (options.autoplay) {
    code = runAutoplay(world, options);
  } else if (!options.runSeconds) {
    code = runDemo(world, options);
  } else {
    const double limit = *options.runSeconds;
    while (!world.quitRequested() && world.time().unscaledTime() < limit - 1e-9) world.step(options.dt);
  }
  world.shutdown();
  return code;
}

}  // namespace sd
