#include "scenario/wave.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(wave);

void wave::describe(TypeInfo<wave>& t) {
  t.field("robot", &wave::robot).field("alien", &wave::alien);
}

bool wave::kindChosen() const {
  using game_state::isExactlyOne;
  const Prefs& p = prefs();
  // Alien is decided last, so an object marked both robot and alien follows the alien keys.
  if (alien) return isExactlyOne(p, keys::Alien) || isExactlyOne(p, keys::Alien1);
  if (robot) return isExactlyOne(p, keys::Robot) || isExactlyOne(p, keys::Robot1);
  return isExactlyOne(p, keys::Easy) || isExactlyOne(p, keys::Easy1);
}

void wave::onCreate() {
  object().setActive(kindChosen());
}

}  // namespace sd
