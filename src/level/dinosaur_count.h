#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "level/hud_line.h"

namespace sd {

// The level's referee: arms the player with the weapons chosen in the shop, writes the level's target,
// shows the mission banner, runs the countdown of the timed mode and decides win and loss.
class DinosaurCount : public HudLine {
 public:
  static void describe(TypeInfo<DinosaurCount>& t);

  float DinoCount = 0.f;     // seconds left on the countdown
  float Timepositive = 0.f;  // seconds played, scaled game time; the end screen shows it
  int Map = 0, Level = 0, Weapon = 0, Weapon2 = 0;
  int qualitylevel = 0;
  Ref<SceneObject> lose, win, begin, freemode;
  Ref<SceneObject> Unarmed, Flashlight, Knife, M1911, Shotgun, MP5, AK47, MP4, Sniper, Katana, Bow, Shield,
      FragGrenade, FragGrenade2, FragGrenade3, Baseball, Minigun, Rpg;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  void armLoadout();
  void showBanner();
  void unlockNextLevel();
};

}  // namespace sd
