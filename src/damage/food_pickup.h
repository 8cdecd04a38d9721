#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

class FPSPlayer;

// The collectable page of the page levels. The player's use action ("PickUpItem") plays its sound, marks
// the page found ("Page" = 1, which the wave counter shows) and removes it, with any bullet marks and
// arrows it carries. (The class keeps the player kit's food fields; this game has no hunger, so a player
// who used hunger would only hear `fullSound`.)
class FoodPickup : public Component {
 public:
  static void describe(TypeInfo<FoodPickup>& t);

  Ref<SceneObject> playerObj;
  Ref<SceneObject> myTransform;
  bool removeOnUse = true;
  std::string pickupSound;
  std::string fullSound;
  int hungerToRemove = 15;  // no behaviour
  int healthToRestore = 5;  // no behaviour
  Ref<FPSPlayer> FPSPlayerComponent;

  void PickUpItem();
  void onStart() override;
};

}  // namespace sd
