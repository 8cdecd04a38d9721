#include "player/lean_collider_damage.h"

#include "engine/world.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(LeanColliderDamage);

void LeanColliderDamage::describe(TypeInfo<LeanColliderDamage>& t) {
  t.field("FPSPlayerComponent", &LeanColliderDamage::FPSPlayerComponent)
      .op("ApplyDamage", &LeanColliderDamage::ApplyDamage);
}

void LeanColliderDamage::onStart() {
  if (!FPSPlayerComponent) FPSPlayerComponent = object().getInParent<FPSPlayer>();
  if (!FPSPlayerComponent) FPSPlayerComponent = CameraControl::mainPlayer(world());
}

void LeanColliderDamage::ApplyDamage(float damage) {
  // The shot comes from an NPC the shape cannot name; the player's own rule halves it as for the body.
  if (FPSPlayer* player = FPSPlayerComponent.get()) player->ApplyDamage(damage, nullptr, false);
}

}  // namespace sd
