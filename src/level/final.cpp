/*
 * Closes a finished level and passes the player's choice to the next scene through stored keys.
 * Opening the panel sets EndLevel, then shows the stored score and the referee's time. Retry and
 * BackMenu clear EndLevel again, and NextLevel advances the level keys. These three first put the
 * time scale back to 1, so the slow motion started here doesn't carry over into the scene they
 * load.
 */
#include "level/final.h"

#include "ads/video_requests.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "level/dinosaur_count.h"
#include "level/level_rules.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(Final);

void Final::describe(TypeInfo<Final>& t) {
  t.field("pause", &Final::pause)
      .field("WaveManager", &Final::WaveManager)
      .field("Kills", &Final::Kills)
      .field("Gold", &Final::Gold)
      .field("TimeText", &Final::TimeText)
      .field("Dinocounter", &Final::Dinocounter)
      .field("adManager", &Final::adManager)
      .op("Retry", &Final::Retry)
      .op("BackMenu", &Final::BackMenu)
      .op("NextLevel", &Final::NextLevel)
      .op("delaypub", &Final::delaypub)
      .op("delayinit", &Final::delayinit)
      .op("ShowRewardedAd", &Final::ShowRewardedAd);
}

namespace {
// The persistent advertising object's name.
constexpr const char* kAdManagerName = "AdManager";
}  // namespace

void Final::onEnable() {
  adManager = world().find(kAdManagerName);
  Prefs& p = prefs();
  p.set(keys::EndLevel, 1);
  world().releaseUnusedMemory();
  FPSPlayer* player = CameraControl::mainPlayer(world());
  if (player) player->invulnerable = true;
  setActiveIfSet(pause, false);
  if (UiText* gold = Gold.get()) gold->text = "+ " + std::to_string(p.get(keys::GoldLevel));
  // Without a referee the clock gets 0 seconds and reads 00:00; 125.7 seconds played read 02:05.
  const DinosaurCount* referee = Dinocounter ? Dinocounter->get<DinosaurCount>() : nullptr;
  if (UiText* clock = TimeText.get()) {
    // appendClock only appends, so without this the time would be added after the text already
    // there.
    clock->text.clear();
    level_rules::appendClock(referee ? referee->Timepositive : 0.f, clock->text);
  }
  // The slow motion runs on the player, so it outlives this panel being closed.
  if (player) player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(1.f));
}

// Level, Map and the mode keys stay as stored, so the same selection is played again.
void Final::Retry() {
  time().setTimeScale(1.f);
  prefs().set(keys::EndLevel, 0);
  world().loadScene("Loading");
}

void Final::BackMenu() {
  time().setTimeScale(1.f);
  Prefs& p = prefs();
  p.set(keys::ExitMenu, 1);
  p.set(keys::EndLevel, 0);
  p.set(keys::FREEMODE, 0);
  p.set(keys::NonStopMode, 0);
  p.set(keys::SurvivalMode, 0);
  p.set(keys::Grannynumber, 0);
  p.set(keys::Easy1, 0);
  p.set(keys::Robot1, 0);
  p.set(keys::Granny1, 0);
  world().loadScene("Loading");
}

void Final::NextLevel() {
  time().setTimeScale(1.f);
  Prefs& p = prefs();
  p.set(keys::FREEMODE, 0);
  // Saturated: a stored 2147483647 stays put instead of overflowing.
  p.set(keys::Level, level_rules::addSaturated(p.get(keys::Level), 1));
  // Survival keeps its current Grannynumber as Grannyinitwave, a key that lasts across runs.
  if (p.get(keys::SurvivalMode) == 1) p.set(keys::Grannyinitwave, p.get(keys::Grannynumber));
  if (p.get(keys::Assault) == 1) {
    // The assault map number wraps: 6 gives 7, while 7 gives 8 and is stored as 0.
    const std::int32_t next = level_rules::addSaturated(p.get(keys::MapAssault), 1);
    p.set(keys::MapAssault, next >= 8 ? 0 : next);
    world().loadScene("Loading");
  }
  // Other modes only prepare the keys: the button also calls Retry, which loads "Loading".
}

void Final::delaypub() {
  startRoutine("delayinit", delayinit());
}

// Nothing is awaited here, so despite the name the first child is switched on without a wait; an
// object with no children is left alone.
Routine Final::delayinit() {
  if (SceneObject* first = object().child(0)) first->setActive(true);
  co_return;
}

void Final::ShowRewardedAd() {
  // The answer may come after the scene is gone, so it is only logged, as HandleShowResult does.
  Log* log = &world().log();
  showRewardedVideo(world(), [log](ShowResult result) { logShowResult(*log, result); });
}

void Final::HandleShowResult(ShowResult result) {
  logShowResult(log(), result);
}

}  // namespace sd
