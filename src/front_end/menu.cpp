/*
 * Turns button presses on the menu screens into stored keys and scene changes. The operation names
 * bound in describe lead to the methods; a choice writes its keys first and requests the next
 * scene last, because "Loading" reads them back from the store. The mode starters count on onStart
 * having cleared the old mode flags: NonStop, for one, sets its own flag without clearing
 * SurvivalMode. Rewarded videos run beside this path and answer through a callback that may
 * outlive the component.
 */
#include "front_end/menu.h"

#include <string>
#include <utility>

#include "ads/video_requests.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene_object.h"
#include "engine/text_format.h"
#include "engine/world.h"
#include "front_end/audio_link.h"
#include "front_end/music.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(Menu);

namespace {

constexpr const char* kLoading = "Loading";
constexpr const char* kLevelGrids[] = {"Levels", "Level2", "Level3", "Level4", "Level5", "Level6"};

// L counts from 0 while the buttons count from 1, so L = 0 registers "Level01" for LevelButton<1>
// and L = 59 registers "Level60". The two-digit padding is part of the name.
template <int... L>
void registerLevelButtons(TypeInfo<Menu>& t, std::integer_sequence<int, L...>) {
  (t.op(formatText("Level{:02}", L + 1).c_str(), &Menu::LevelButton<L + 1>), ...);
}

}  // namespace

void Menu::describe(TypeInfo<Menu>& t) {
  t.field("music", &Menu::music)
      .op("House", &Menu::House)
      .op("Office", &Menu::Office)
      .op("Supermarket", &Menu::Supermarket)
      .op("PizzaHouse", &Menu::PizzaHouse)
      .op("aMuseum", &Menu::aMuseum)
      .op("aUrbancity", &Menu::aUrbancity)
      .op("aBunker", &Menu::aBunker)
      .op("aCementery", &Menu::aCementery)
      .op("aSpace", &Menu::aSpace)
      .op("aMenuAssaultEASY", &Menu::aMenuAssaultEASY)
      .op("aMenuAssaultHARD", &Menu::aMenuAssaultHARD)
      .op("aMenuAssaultEXTREME", &Menu::aMenuAssaultEXTREME)
      .op("NonStop", &Menu::NonStop)
      .op("aSurvivalMode", &Menu::aSurvivalMode)
      .op("EasyMode", &Menu::EasyMode)
      .op("aGrannyMode", &Menu::aGrannyMode)
      .op("aAlienMode", &Menu::aAlienMode)
      .op("aRobotMode", &Menu::aRobotMode)
      .op("aMenuNormal", &Menu::aMenuNormal)
      .op("Menu1", &Menu::Menu1)
      .op("BackMap", &Menu::BackMap)
      .op("BackMain", &Menu::BackMain)
      .op("BackLevels", &Menu::BackLevels)
      .op("delaypub", &Menu::delaypub)
      .op("aRatenormal", &Menu::aRatenormal)
      .op("ShowRewardedAd", &Menu::ShowRewardedAd)
      .op("ShowRewardedAdGold", &Menu::ShowRewardedAdGold);
  registerLevelButtons(t, std::make_integer_sequence<int, kLevelCount>{});
}

void Menu::onStart() {
  music = Music::findMusicObject(world());
  Prefs& p = prefs();
  // Caps the progress at one past the last level: a stored 75 becomes 61.
  if (p.get(keys::LevelUnlock) > kAllLevelsDone) p.set(keys::LevelUnlock, kAllLevelsDone);
  // Coming back to any menu ends the run: no mode flag survives into the menus.
  game_state::setAll(
      p,
      {keys::EndLevel, keys::FREEMODE, keys::NonStopMode, keys::SurvivalMode, keys::Grannynumber, keys::Easy1,
       keys::Robot1, keys::Granny1, keys::Alien1, keys::Assault},
      0);
  // Setting FirstRun to 1 makes this block run once per store; without it every return to a menu
  // would throw the progress back to level 1.
  if (p.get(keys::FirstRun) == 0) {
    p.set(keys::LevelUnlock, 1);
    p.set(keys::FirstRun, 1);
    p.set(keys::Easy, 0);
  }
  // The loading scene silenced the music for the level; the menus bring it back.
  if (SceneObject* m = music.get()) setAudioSourceEnabled(*m, true);
}

// --- maps -------------------------------------------------------------------------------------------------

const char* Menu::levelGridScene(int map) {
  // The range check also covers the values the assault modes store in "Map" (6 to 8, and 99),
  // which have no grid and yield null.
  return map >= 0 && map < 6 ? kLevelGrids[map] : nullptr;
}

// Needs a map from 0 to 5, as the grid name is passed on without a null check; the six callers
// pass constants in that range.
void Menu::openMap(int map) {
  Prefs& p = prefs();
  p.set(keys::EndLevel, 0);
  // This also serves the level buttons: chooseLevel does not touch "ExitMenu", and while it is 1
  // "Loading" returns to the menus instead of opening a level.
  p.set(keys::ExitMenu, 0);
  p.set(keys::Map, map);
  world().loadScene(levelGridScene(map));
}

void Menu::House() {
  openMap(0);
}
void Menu::Office() {
  openMap(1);
}
void Menu::Supermarket() {
  openMap(2);
}
void Menu::PizzaHouse() {
  openMap(3);
}
void Menu::aMuseum() {
  openMap(4);
}
void Menu::aUrbancity() {
  openMap(5);
}

// An assault map keeps "MapAssault" and the difficulty of the previous assault run.
void Menu::startAssaultMap(int map) {
  Prefs& p = prefs();
  p.set(keys::Level, 1);
  p.set(keys::EndLevel, 0);
  // onStart leaves "ExitMenu" alone, so a 1 stored by quitting from the pause menu would otherwise
  // send this start straight back to the menus.
  p.set(keys::ExitMenu, 0);
  p.set(keys::Assault, 1);
  p.set(keys::Map, map);
  world().loadScene(kLoading);
}

void Menu::aBunker() {
  startAssaultMap(6);
}
void Menu::aCementery() {
  startAssaultMap(7);
}
void Menu::aSpace() {
  startAssaultMap(8);
}

// An assault run always starts at level 1 of the first level scene with every monster toggle off.
void Menu::startAssaultRun(const char* difficulty) {
  Prefs& p = prefs();
  // With "MapAssault" at 0, Loading::Begin2 takes the first entry of its table, "dust".
  game_state::setAll(p,
                     {keys::Easy1, keys::Robot1, keys::Granny1, keys::Alien1, keys::Robot, keys::Easy,
                      keys::Granny, keys::Alien, keys::MapAssault, keys::EndLevel, keys::FREEMODE,
                      keys::NonStopMode, keys::SurvivalMode, keys::Grannynumber},
                     0);
  p.set(keys::Level, 1);
  p.set(keys::EndLevel, 0);
  p.set(keys::ExitMenu, 0);
  // A value outside 0 to 5, so levelGridScene finds no grid for it and BackLevels does nothing.
  p.set(keys::Map, 99);
  p.set(keys::Assault, 1);
  p.set(difficulty, 1);
  // Leaves exactly one difficulty at 1. The names are compared by their characters, not by
  // pointer; for HardMODE the loop clears EasyMODE and ExtremeMODE and skips the one just set.
  for (const PrefKey* other : {&keys::EasyMODE, &keys::HardMODE, &keys::ExtremeMODE})
    if (std::string_view(other->name()) != difficulty) p.set(*other, 0);
  world().loadScene(kLoading);
}

void Menu::aMenuAssaultEASY() {
  startAssaultRun(keys::EasyMODE);
}
void Menu::aMenuAssaultHARD() {
  startAssaultRun(keys::HardMODE);
}
void Menu::aMenuAssaultEXTREME() {
  startAssaultRun(keys::ExtremeMODE);
}

// --- other modes ------------------------------------------------------------------------------------------

int Menu::randomLevelMap() {
  return random().range(0, 6);
}

// The four monster run keys (Easy1, Robot1, Granny1, Alien1) are not written here, so they keep
// the 0 from onStart; aSurvivalMode sets them to 1.
void Menu::NonStop() {
  Prefs& p = prefs();
  p.set(keys::Level, 1);
  p.set(keys::ExitMenu, 0);
  p.set(keys::EndLevel, 0);
  p.set(keys::NonStopMode, 1);
  p.set(keys::Map, randomLevelMap());
  world().loadScene(kLoading);
}

void Menu::aSurvivalMode() {
  Prefs& p = prefs();
  p.set(keys::Level, 1);
  p.set(keys::ExitMenu, 0);
  p.set(keys::EndLevel, 0);
  p.set(keys::SurvivalMode, 1);
  game_state::setAll(p, {keys::Easy1, keys::Robot1, keys::Granny1, keys::Alien1}, 1);
  p.set(keys::Map, randomLevelMap());
  world().loadScene(kLoading);
}

// --- toggles ----------------------------------------------------------------------------------------------

void Menu::toggle(const char* key) {
  // The new value stays in the store, where Maps::onFrame picks it up for the marks.
  prefs().set(key, game_state::isExactlyOne(prefs(), key) ? 0 : 1);
}

void Menu::EasyMode() {
  toggle(keys::Easy);
}
void Menu::aGrannyMode() {
  toggle(keys::Granny);
}
void Menu::aAlienMode() {
  toggle(keys::Alien);
}
void Menu::aRobotMode() {
  toggle(keys::Robot);
}

// --- navigation -------------------------------------------------------------------------------------------

void Menu::aMenuNormal() {
  world().loadScene("Menu");
}
void Menu::Menu1() {
  world().loadScene("Menuselect");
}
void Menu::BackMap() {
  world().loadScene("Menu");
}
void Menu::BackMain() {
  world().loadScene("Main");
}

void Menu::BackLevels() {
  // A null grid, as after an assault run, makes the button do nothing.
  if (const char* grid = levelGridScene(prefs().get(keys::Map))) world().loadScene(grid);
}

void Menu::delaypub() {
  startRoutine("delaypubNow", delaypubNow());
}

// The level starts one second after the video was asked for, whether or not it has finished.
Routine Menu::delaypubNow() {
  // With the second wait below, the loading scene opens about two seconds after the press, one on
  // each side of the video request.
  co_await seconds(1.f);
  ShowRewardedAd();
  co_await seconds(1.f);
  world().loadScene(kLoading);
}

// --- levels -----------------------------------------------------------------------------------------------

void Menu::chooseLevel(int level) {
  prefs().set(keys::Level, level);
  // Levels 10, 20 and so on up to 60 set the flag. Other levels do not clear it here but rely on
  // the 0 written by onStart.
  if (level % 10 == 0) prefs().set(keys::FREEMODE, 1);
  world().loadScene(kLoading);
}

// --- rewarded video ---------------------------------------------------------------------------------------

void Menu::payGoldResult(Prefs& prefs, Log& log, ShowResult result) {
  // Each result is logged, but only Finished adds the 1000 gold; a video that ends in another way
  // pays nothing.
  logShowResult(log, result);
  if (result == ShowResult::Finished) game_state::add(prefs, keys::Gold, kGoldVideoReward);
}

void Menu::ShowRewardedAd() {
  // The callback holds the log itself rather than this component, which may be destroyed before
  // the answer comes.
  Log* log = &world().log();
  showRewardedVideo(world(), [log](ShowResult r) { logShowResult(*log, r); });
}

void Menu::ShowRewardedAdGold() {
  // Captures the world instead of "this", so the store and log stay reachable for the payment
  // after a scene change.
  World* w = &world();
  showRewardedVideo(world(), [w](ShowResult r) { payGoldResult(w->prefs(), w->log(), r); });
}

void Menu::HandleShowResult(ShowResult result) {
  logShowResult(log(), result);
}

// Reaches the store and log through this component, so unlike the callback above it may only be
// called while the component exists.
void Menu::HandleShowResultGold(ShowResult result) {
  payGoldResult(prefs(), log(), result);
}

}  // namespace sd
