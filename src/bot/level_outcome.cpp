/*
 * Takes a snapshot of the level's state from the referee object, the run keys and the player, and
 * formats it as one line of text. read() fills a fresh value on each call, so a caller must read
 * again to see changes.
 */
#include "bot/level_outcome.h"

#include <cstdio>

#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/store.h"
#include "level/dinosaur_count.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

namespace {
// A panel that is not set or no longer exists counts as not shown.
bool shown(const Ref<SceneObject>& panel) {
  const SceneObject* o = panel.get();
  return o && o->activeInHierarchy();
}
}  // namespace

LevelOutcome LevelOutcome::read(World& world) {
  LevelOutcome out;
  const DinosaurCount* referee = world.findComponent<DinosaurCount>();
  if (!referee) return out;
  out.inLevel = true;
  const Prefs& prefs = world.prefs();
  // The order decides when several keys are set: assault wins over survival, and survival over
  // free. Timed is what remains.
  if (game_state::isExactlyOne(prefs, keys::Assault))
    out.mode = Mode::Assault;
  else if (game_state::isExactlyOne(prefs, keys::SurvivalMode))
    out.mode = Mode::Survival;
  else if (prefs.get(keys::FREEMODE) != 0)
    out.mode = Mode::Free;
  else
    out.mode = Mode::Timed;
  out.level = prefs.get(keys::Level);
  out.score = prefs.get(keys::GoldLevel);
  out.target = prefs.get(keys::Gold);
  out.seconds = referee->Timepositive;
  // Level 1 allows 305 seconds and level 10 allows 350.
  if (out.mode == Mode::Timed) out.limit = 5.f * static_cast<float>(out.level) + 300.f;
  const FPSPlayer* player = CameraControl::mainPlayer(world);
  // Any value below 1 counts as dead, so 0.5 hit points do too.
  out.playerDead = player && player->hitPoints < 1.f;
  out.won = shown(referee->win);
  const bool losePanel = shown(referee->lose) || (player && shown(player->lose));
  // A win takes precedence, so won and lost are never both true.
  out.lost = !out.won && (losePanel || out.playerDead);
  return out;
}

const char* LevelOutcome::modeName(Mode mode) {
  switch (mode) {
    case Mode::Timed:
      return "timed";
    case Mode::Free:
      return "free";
    case Mode::Assault:
      return "assault";
    case Mode::Survival:
      return "survival";
    case Mode::None:
      break;
  }
  return "none";
}

std::string LevelOutcome::summary() const {
  char line[160];
  const char* state = won ? "won" : lost ? (playerDead ? "lost (player dead)" : "lost") : "not finished";
  if (limit > 0.f)
    std::snprintf(line, sizeof line, "%s in %.1f s of %.0f s, score %d of %d", state, seconds, limit, score,
                  target);
  else
    std::snprintf(line, sizeof line, "%s in %.1f s, score %d of %d", state, seconds, score, target);
  return line;
}

}  // namespace sd
