#pragma once

#include "ads/rewarded_video_service.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;
class Prefs;
class Log;

// The menu controller behind the buttons of every menu scene. Its start ends any run in progress (the
// run keys are cleared) and sets up a first run; each button stores the player's choice in the
// preference store and loads the next scene. Nothing is handed from scene to scene in memory.
class Menu : public Component {
 public:
  static void describe(TypeInfo<Menu>& t);

  static constexpr int kLevelCount = 60;
  static constexpr int kAllLevelsDone = 61;
  static constexpr int kGoldVideoReward = 1000;

  Ref<SceneObject> music;  // the persistent music object, found by name at start; may be empty

  void onStart() override;

  // --- level-mode maps: store the map and open its level grid ---
  void House();
  void Office();
  void Supermarket();
  void PizzaHouse();
  void aMuseum();
  void aUrbancity();

  // --- assault maps and runs ---
  void aBunker();
  void aCementery();
  void aSpace();
  void aMenuAssaultEASY();
  void aMenuAssaultHARD();
  void aMenuAssaultEXTREME();

  // --- other modes: a random one of the six level maps ---
  void NonStop();
  void aSurvivalMode();

  // --- monster toggles: exactly 1 becomes 0, anything else becomes 1 ---
  void EasyMode();
  void aGrannyMode();
  void aAlienMode();
  void aRobotMode();

  // --- navigation ---
  void aMenuNormal();
  void Menu1();
  void BackMap();
  void BackMain();
  void BackLevels();
  void delaypub();
  Routine delaypubNow();
  void aRatenormal() {}

  // --- the sixty level buttons (Level01 … Level60) ---
  // Stores the level (and the free-mode flag for the tenth level of each map) and opens "Loading". The
  // lock drawn over a button is what keeps a locked level from being chosen.
  void chooseLevel(int level);
  template <int L>
  void LevelButton() {
    chooseLevel(L);
  }

  // --- rewarded video ---
  void ShowRewardedAd();
  void ShowRewardedAdGold();
  void HandleShowResult(ShowResult result);
  void HandleShowResultGold(ShowResult result);

  // The gold payment itself, kept apart from any component: a video may report after its scene is gone,
  // and then only the store and the log may be touched.
  static void payGoldResult(Prefs& prefs, Log& log, ShowResult result);

  // Level-grid scene of a map 0 to 5; null for any other map.
  static const char* levelGridScene(int map);

 private:
  void openMap(int map);
  void startAssaultMap(int map);
  void startAssaultRun(const char* difficulty);
  void toggle(const char* key);
  int randomLevelMap();
};

}  // namespace sd
