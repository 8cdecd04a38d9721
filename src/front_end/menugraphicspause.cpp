#include "front_end/menugraphicspause.h"

#include "ads/video_requests.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(Menugraphicspause);

void Menugraphicspause::describe(TypeInfo<Menugraphicspause>& t) {
  t.field("qualitylevel", &Menugraphicspause::qualitylevel)
      .field("check1", &Menugraphicspause::check1)
      .field("check2", &Menugraphicspause::check2)
      .field("check3", &Menugraphicspause::check3)
      .field("main", &Menugraphicspause::main)
      .field("noback", &Menugraphicspause::noback)
      .op("delaypub", &Menugraphicspause::delaypub)
      .op("delaypubnow", &Menugraphicspause::delaypubnow)
      .op("Continue", &Menugraphicspause::Continue)
      .op("Low", &Menugraphicspause::Low)
      .op("Medium", &Menugraphicspause::Medium)
      .op("High", &Menugraphicspause::High)
      .op("Sure", &Menugraphicspause::Sure)
      .op("No", &Menugraphicspause::No)
      .op("Yes", &Menugraphicspause::Yes)
      .op("Reset", &Menugraphicspause::Reset)
      .op("delayreset", &Menugraphicspause::delayreset)
      .op("delayresetnow", &Menugraphicspause::delayresetnow)
      .op("Exit", &Menugraphicspause::Exit)
      .op("Privacy", &Menugraphicspause::Privacy)
      .op("Rate", &Menugraphicspause::Rate)
      .op("More", &Menugraphicspause::More)
      .op("ShowRewardedAd", &Menugraphicspause::ShowRewardedAd);
}

void Menugraphicspause::onFrame() {
  qualitylevel = world().quality().level();
  const Ref<SceneObject>* marks[] = {&check1, &check2, &check3};
  // A level outside the three presets leaves the marks as they are.
  if (qualitylevel < 0 || qualitylevel > 2) return;
  for (int i = 0; i < 3; ++i) setActiveIfSet(*marks[i], i == qualitylevel);
}

void Menugraphicspause::delaypub() {
  startRoutine("delaypubnow", delaypubnow());
}

Routine Menugraphicspause::delaypubnow() {
  // The pause drops the player's guard only where the run can hurt the player: never in the timed and
  // free modes, nor once the level has ended, where the mode or the end screen made the player
  // invulnerable for good.
  const bool mortalRun = prefs().get(keys::SurvivalMode) == 1 || prefs().get(keys::Assault) == 1;
  if (FPSPlayer* player = CameraControl::mainPlayer(world());
      player && mortalRun && prefs().get(keys::EndLevel) != 1)
    player->invulnerable = false;
  time().setTimeScale(0.f);
  if (SceneObject* panel = object().child(0)) panel->setActive(true);
  co_return;
}

void Menugraphicspause::Continue() {
  time().setTimeScale(1.f);
  object().setActive(false);
}

void Menugraphicspause::Low() {
  world().quality().setLevel(0);
}
void Menugraphicspause::Medium() {
  world().quality().setLevel(1);
}
void Menugraphicspause::High() {
  world().quality().setLevel(2);
}

void Menugraphicspause::Sure() {
  setActiveIfSet(noback, true);
  setActiveIfSet(main, false);
}

void Menugraphicspause::No() {
  setActiveIfSet(noback, false);
  setActiveIfSet(main, true);
}

void Menugraphicspause::Yes() {
  // The loading scene waits in game time, so the clock must run again first.
  time().setTimeScale(1.f);
  Prefs& p = prefs();
  p.set(keys::ExitMenu, 1);
  p.set(keys::FREEMODE, 0);
  p.set(keys::NonStopMode, 0);
  p.set(keys::SurvivalMode, 0);
  world().loadScene("Loading");
}

void Menugraphicspause::Reset() {
  startRoutine("delayresetnow", delayresetnow());
}
void Menugraphicspause::delayreset() {
  startRoutine("delayresetnow", delayresetnow());
}

Routine Menugraphicspause::delayresetnow() {
  time().setTimeScale(1.f);
  world().loadScene(world().activeSceneName());
  co_return;
}

void Menugraphicspause::Exit() {
  world().quit();
}

void Menugraphicspause::ShowRewardedAd() {
  // The answer may come after the scene is gone, so it is only logged, as HandleShowResult does.
  Log* log = &world().log();
  showRewardedVideo(world(), [log](ShowResult result) { logShowResult(*log, result); });
}

void Menugraphicspause::HandleShowResult(ShowResult result) {
  logShowResult(log(), result);
}

}  // namespace sd
