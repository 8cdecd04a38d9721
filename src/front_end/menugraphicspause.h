#pragma once

#include "ads/rewarded_video_service.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// The in-level pause menu: stops and restarts game time, restarts the level, quits to the menus after a
// confirmation or quits the game, and picks one of the three graphics presets, marked with a check.
// Its object's first child is the pause panel.
class Menugraphicspause : public Component {
 public:
  static void describe(TypeInfo<Menugraphicspause>& t);

  int qualitylevel = 0;                     // the engine's quality level, copied every frame
  Ref<SceneObject> check1, check2, check3;  // marks of Low, Medium, High
  Ref<SceneObject> main;                    // main panel
  Ref<SceneObject> noback;                  // "really quit to the menus?" panel

  void onFrame() override;

  void delaypub();
  Routine delaypubnow();
  void Continue();
  void Low();
  void Medium();
  void High();
  void Sure();
  void No();
  void Yes();
  void Reset();
  void delayreset();
  Routine delayresetnow();
  void Exit();
  // Placeholders bound to buttons that have nothing behind them yet.
  void Privacy() {}
  void Rate() {}
  void More() {}
  void ShowRewardedAd();
  void HandleShowResult(ShowResult result);
};

}  // namespace sd
