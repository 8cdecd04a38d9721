#include "front_end/loading.h"

#include "engine/content_library.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "front_end/audio_link.h"
#include "front_end/music.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(Loading);

namespace {
constexpr const char* kLevelScenes[] = {"dust", "dust2", "italy", "neverdanger",
                                        "nuke", "proB",  "sunny", "train"};
// The eight scenes above also stand here, in the same alphabetical order.
constexpr const char* kOriginalScenes[] = {
    "1943",    "backalley",   "cbble", "dust",    "dust2", "estate", "havana", "italy",    "killers",
    "militia", "neverdanger", "nuke",  "ostburg", "proB",  "storm",  "sunny",  "survivor", "train"};
}  // namespace

void Loading::describe(TypeInfo<Loading>& t) {
  t.field("music", &Loading::music)
      .op("delaybeginnow", &Loading::delaybeginnow)
      .op("Begin2", &Loading::Begin2)
      .op("Begin2original", &Loading::Begin2original);
}

std::span<const char* const> Loading::levelScenes() {
  return kLevelScenes;
}

std::span<const char* const> Loading::originalScenes() {
  return kOriginalScenes;
}

void Loading::onStart() {
  music = Music::findMusicObject(world());
  // The menu music stops for the level; the next menu scene switches it on again.
  if (SceneObject* m = music.get()) setAudioSourceEnabled(*m, false);
  startRoutine("delaybegin", delaybegin());
}

// The wait needs a running clock: every way out of a level sets the time scale back to 1 first.
Routine Loading::delaybegin() {
  co_await seconds(kDelaySeconds);
  Begin2();
}

void Loading::delaybeginnow() {
  startRoutine("delaybegin", delaybegin());
}

const char* Loading::dispatch(std::span<const char* const> table, const Prefs& prefs, bool& damaged) {
  const int index = prefs.get(keys::MapAssault);
  damaged = index < 0 || index >= static_cast<int>(table.size());
  if (damaged || game_state::isExactlyOne(prefs, keys::ExitMenu)) return kMenus;
  return table[static_cast<std::size_t>(index)];
}

void Loading::dispatchWith(std::span<const char* const> table, const char* tableName) {
  bool damaged = false;
  const char* scene = dispatch(table, prefs(), damaged);
  if (damaged) {
    log().warningf(
        "Loading: the stored MapAssault {} names no scene of the {} table (0 to {}); going back to "
        "\"{}\" instead.",
        prefs().get(keys::MapAssault), tableName, table.size() - 1, kMenus);
  } else if (!world().content().hasScene(scene)) {
    // A scene that is not shipped would leave the player on the loading screen for ever.
    log().errorf(
        "Loading: the scene \"{}\" (MapAssault {} of the {} table) is not shipped; going back to "
        "\"{}\" instead.",
        scene, prefs().get(keys::MapAssault), tableName, kMenus);
    scene = kMenus;
  }
  world().loadScene(scene);
}

void Loading::Begin2() {
  dispatchWith(kLevelScenes, "level scene");
}

void Loading::Begin2original() {
  dispatchWith(kOriginalScenes, "original scene");
}

}  // namespace sd
