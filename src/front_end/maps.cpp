/*
 * Polls the stored keys every frame and mirrors them in the scene, so a toggle flipped by a menu
 * button shows up without the two components calling each other. The same pass also limits the
 * stored unlock level.
 */
#include "front_end/maps.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(Maps);

void Maps::describe(TypeInfo<Maps>& t) {
  t.field("UnlockNonstopmode", &Maps::UnlockNonstopmode)
      .field("Easycheck", &Maps::Easycheck)
      .field("Easycheck2", &Maps::Easycheck2)
      .field("Easyrobotcheck", &Maps::Easyrobotcheck)
      .field("Easyrobotcheck2", &Maps::Easyrobotcheck2)
      .field("Easygrannycheck", &Maps::Easygrannycheck)
      .field("Easygrannycheck2", &Maps::Easygrannycheck2)
      .field("Easyaliencheck", &Maps::Easyaliencheck)
      .field("Easyaliencheck2", &Maps::Easyaliencheck2);
}

namespace {
void showIf(const Ref<SceneObject>& mark, bool shown) {
  if (SceneObject* o = mark.get()) o->setActive(shown);
}
}  // namespace

void Maps::onFrame() {
  Prefs& p = prefs();
  if (p.get(keys::LevelUnlock) >= kNonStopLevel) showIf(UnlockNonstopmode, false);
  // Only values above 60 are rewritten: 75 becomes 61, 61 is stored again unchanged, and 60 stays
  // as it is.
  if (p.get(keys::LevelUnlock) > kNonStopLevel) p.set(keys::LevelUnlock, kNonStopLevel + 1);
  const struct {
    const char* key;
    const Ref<SceneObject>& on;
    const Ref<SceneObject>& off;
  } toggles[] = {{keys::Easy, Easycheck, Easycheck2},
                 {keys::Robot, Easyrobotcheck, Easyrobotcheck2},
                 {keys::Granny, Easygrannycheck, Easygrannycheck2},
                 {keys::Alien, Easyaliencheck, Easyaliencheck2}};
  // Exactly one mark of each pair is active. A stored value other than 1, such as 0 or 2, shows
  // the off mark.
  for (const auto& t : toggles) {
    const bool on = game_state::isExactlyOne(p, t.key);
    showIf(t.on, on);
    showIf(t.off, !on);
  }
}

}  // namespace sd
