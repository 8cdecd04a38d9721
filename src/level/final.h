#pragma once

#include "ads/rewarded_video_service.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"

namespace sd {

// The end-of-level panel (win or lose). Opening it closes the level: the level is marked ended, the
// player made invulnerable, the pause button hidden, points and time shown and a short slow motion
// played. Its buttons retry, go back to the menus or on to the next level, always through "Loading".
class Final : public Component {
 public:
  static void describe(TypeInfo<Final>& t);

  Ref<SceneObject> pause;        // the in-level pause button
  Ref<SceneObject> WaveManager;  // not used
  Ref<UiText> Kills;             // not used
  Ref<UiText> Gold;              // points earned
  Ref<UiText> TimeText;          // time played
  Ref<SceneObject> Dinocounter;  // the object with the level referee
  Ref<SceneObject> adManager;    // the persistent advertising object, found by name when the panel opens

  void onEnable() override;

  void Retry();
  void BackMenu();
  void NextLevel();
  void delaypub();
  Routine delayinit();
  void ShowRewardedAd();
  void HandleShowResult(ShowResult result);
};

}  // namespace sd
