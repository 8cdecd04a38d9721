/*
 * Decides once, at creation, whether its object is active, from the run keys in the prefs. The
 * tests in modeChosen are ordered and the first that applies answers: first level, assault,
 * survival, then the level mode.
 */
#include "scenario/mode_gate.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(ModeGate);

void ModeGate::describe(TypeInfo<ModeGate>& t) {
  t.field("levelMode", &ModeGate::levelMode)
      .field("survival", &ModeGate::survival)
      .field("assault", &ModeGate::assault)
      .field("firstLevelOnly", &ModeGate::firstLevelOnly)
      .field("zombieToggle", &ModeGate::zombieToggle);
}

bool ModeGate::modeChosen() const {
  const Prefs& p = prefs();
  // This test precedes the modes: with "Level" 1 but LevelUnlock 2 the object goes, even if
  // assault is ticked and running.
  if (firstLevelOnly && (p.get(keys::Level) != 1 || p.get(keys::LevelUnlock) > 1)) return false;
  // The same tests the referee makes: an assault run wins over a stray survival flag.
  if (game_state::isExactlyOne(p, keys::Assault)) return assault;
  if (game_state::isExactlyOne(p, keys::SurvivalMode)) return survival;
  // Reached only outside assault and survival, so zombieToggle cannot hide anything in those runs.
  if (zombieToggle && !game_state::isExactlyOne(p, keys::Easy) && !game_state::isExactlyOne(p, keys::Easy1))
    return false;
  return levelMode;
}

void ModeGate::onCreate() {
  object().setActive(modeChosen());
}

}  // namespace sd
