#pragma once

#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// A mystery supply box. When the player walks into it, it opens, cycles through its prize icons like a
// slot machine (minigun, rocket launcher, granny when one may come, zombie; 0.2 s each, 5 to 9 rounds) and
// releases one prize: a weapon the player picks up with the use action, or an NPC that comes alive.
// The six prize objects are children of the box and start hidden.
class Ammopickupmore : public Component {
 public:
  static void describe(TypeInfo<Ammopickupmore>& t);

  bool enter = false;  // opened already; a box opens once
  int i = 0;           // icon rounds still to run
  Ref<SceneObject> grannyicon;
  Ref<SceneObject> zombieicon;
  Ref<SceneObject> minigun;  // icon during the rounds, and the prize
  Ref<SceneObject> rpg;      // icon during the rounds, and the prize
  Ref<SceneObject> granny;   // an inactive granny NPC
  Ref<SceneObject> zombie;   // an inactive zombie NPC

  Routine prize();

  void onStart() override;
  void onTriggerEnter(CollisionShape& other) override;

  // A granny may come out while fewer than five are about and grannies are in play.
  bool grannyAllowed() const;

 private:
  // Shows one of the four icons and hides the other three.
  void showOnly(SceneObject* shown);
  void release(SceneObject* prizeObject, bool usable);
  SceneObject* drawPrize();
};

}  // namespace sd
