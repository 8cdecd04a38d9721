/*
 * Makes an object collectable and records the collection in the preferences. onStart finds the
 * player through the main camera's CameraControl and caches its FPSPlayer; PickUpItem later reads
 * that cached reference to pick the sound and decide whether collecting goes ahead. The use action
 * has to come after onStart for the cached player to count.
 */
#include "damage/food_pickup.h"

#include "engine/audio/play_audio_at_pos.h"
#include "engine/camera.h"
#include "engine/fx/decal_pool.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/remove_body.h"

namespace sd {

SD_REGISTER_COMPONENT(FoodPickup);

void FoodPickup::describe(TypeInfo<FoodPickup>& t) {
  t.field("playerObj", &FoodPickup::playerObj)
      .field("myTransform", &FoodPickup::myTransform)
      .field("removeOnUse", &FoodPickup::removeOnUse)
      .field("pickupSound", &FoodPickup::pickupSound)
      .field("fullSound", &FoodPickup::fullSound)
      .field("hungerToRemove", &FoodPickup::hungerToRemove)
      .field("healthToRestore", &FoodPickup::healthToRestore)
      .field("FPSPlayerComponent", &FoodPickup::FPSPlayerComponent)
      .op("PickUpItem", &FoodPickup::PickUpItem);
}

void FoodPickup::onStart() {
  myTransform = object();
  // With no main camera, or no CameraControl on it, playerObj keeps the value it was given as a
  // field.
  if (Camera* camera = world().mainCamera())
    if (auto* control = camera->object().get<CameraControl>()) playerObj = control->playerObj;
  SceneObject* player = playerObj.get();
  if (!player) return;
  FPSPlayerComponent = player->get<FPSPlayer>();
  // The player walks through the page instead of pushing it about.
  auto* walker = player->get<FPSRigidBodyWalker>();
  auto* physics = world().service<PhysicsWorld>();
  auto* own = object().get<CollisionShape>();
  if (walker && physics && own)
    if (CollisionShape* body = walker->capsule.get()) physics->ignoreContacts(*own, *body);
}

void FoodPickup::PickUpItem() {
  auto playHere = [&](const std::string& clip) {
    if (!clip.empty())
      PlayAudioAtPos::PlayClipAt(world(), clip, object().placement().position(), 0.75f, 1.f, 1.f, 1.f, 500.f);
  };
  const FPSPlayer* player = FPSPlayerComponent.get();
  // A missing player counts as one without hunger, so the page can still be collected when onStart
  // found nobody.
  if (player && player->usePlayerHunger) {
    playHere(fullSound);
    return;
  }
  playHere(pickupSound);
  // Without removeOnUse only the sound plays: the page is not recorded and the object stays
  // usable.
  if (!removeOnUse) return;
  prefs().set(keys::Page, 1);
  // Both clean-up calls work on this object, so they come before it is destroyed.
  DecalPool::of(world()).returnAllOn(object());
  RemoveBody::releaseStuckArrows(object());
  world().destroy(object());
}

}  // namespace sd
