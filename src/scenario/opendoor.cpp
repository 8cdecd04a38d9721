/*
 * Opens and closes a door on use, with `open` choosing the direction. Locks are tested first and
 * end the use before any state changes; otherwise the clip starts, the flag flips, and the retard
 * routine keeps the door from being used again for a second.
 */
#include "scenario/opendoor.h"

#include "engine/anim/animation_player.h"
#include "engine/scene_object.h"
#include "scenario/furniture_use.h"

namespace sd {

SD_REGISTER_COMPONENT(opendoor);

void opendoor::describe(TypeInfo<opendoor>& t) {
  t.field("open", &opendoor::open)
      .field("key", &opendoor::key)
      .field("code", &opendoor::code)
      .field("openSound", &opendoor::openSound)
      .field("closeSound", &opendoor::closeSound)
      .field("closedSound", &opendoor::closedSound)
      .field("unlock", &opendoor::unlock)
      .op("PickUpItem", &opendoor::PickUpItem)
      .op("retard", &opendoor::retard);
}

void opendoor::PickUpItem() {
  // A door locked both ways rattles twice, once for each lock.
  if (key) playFurnitureSound(*this, closedSound);
  if (code) playFurnitureSound(*this, closedSound);
  if (key || code) return;

  // The player is taken from the door's own object, not the parent as for furniture. Without one
  // the door still flips `open` and sounds.
  auto* anim = object().get<AnimationPlayer>();
  if (open) {
    if (anim) anim->play("FPH_Door_Close");
    open = false;
    startRoutine("retard", retard());
    playFurnitureSound(*this, closeSound);
  } else {
    if (anim) anim->play("FPH_Door_Open");
    open = true;
    startRoutine("retard", retard());
    playFurnitureSound(*this, openSound);
  }
}

// Only the shapes on the door's own object are switched, and all of them are on afterwards.
Routine opendoor::retard() {
  setUseShapesEnabled(*this, false);
  co_await seconds(1.f);
  setUseShapesEnabled(*this, true);
}

}  // namespace sd
