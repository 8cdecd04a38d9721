/*
 * Turns the player's use and command presses into actions on whatever the camera looks at. Both go
 * through aim, which casts a ray from the eye and filters the hits into the shared hits_ buffer.
 * Use then orders an NPC or picks up an object, while Command sends the followers to a point on
 * the level geometry. Each returns whether it found something to act on.
 */
#include "player/player_actions.h"

#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_registry.h"
#include "player/camera_control.h"
#include "player/input_control.h"

namespace sd {

namespace {
constexpr int kZoneLayer = 13;
constexpr int kGeometryMask = 1 << 10;
// Everything but the player's own body (11) and lean shape (20): trigger volumes of pickups and lying
// arrows (layer 2) included.
constexpr int kUseMask = ~((1 << 11) | (1 << 20));
}  // namespace

SD_REGISTER_COMPONENT(PlayerActions);

void PlayerActions::describe(TypeInfo<PlayerActions>& t) {
  t.field("useRange", &PlayerActions::useRange)
      .field("commandRange", &PlayerActions::commandRange)
      .field("InputComponent", &PlayerActions::InputComponent)
      .field("CameraControlComponent", &PlayerActions::CameraControlComponent)
      .op("Use", &PlayerActions::Use)
      .op("Command", &PlayerActions::Command);
}

void PlayerActions::onStart() {
  if (!InputComponent) InputComponent = object().get<InputControl>();
  if (!CameraControlComponent) CameraControlComponent = object().getInChildren<CameraControl>(true);
  hits_.reserve(16);
}

void PlayerActions::onFrame() {
  // While time is stopped, presses are dropped, not kept for later.
  if (time().timeScale() <= 0.f) return;
  const InputControl* in = InputComponent.get();
  if (!in) return;
  if (in->usePress) Use();
  if (in->commandPress) Command();
}

// The result points into hits_, so it is valid only until the next call, which clears the buffer.
const RayHit* PlayerActions::aim(float range, int layerMask) {
  hits_.clear();
  PhysicsWorld* physics = world().service<PhysicsWorld>();
  CameraControl* view =
      CameraControlComponent ? CameraControlComponent.get() : CameraControl::ofMainCamera(world());
  if (!physics || !view) return nullptr;
  const Placement& eye = view->object().placement();
  physics->rayCastAll(eye.position(), eye.forward(), range, layerMask, hits_);
  for (const RayHit& h : hits_) {
    // Skips the player's own rig, which the ray can meet because it starts inside it.
    if (!h.object || h.object == &object() || h.object->isDescendantOf(object())) continue;
    // Trigger volumes (an NPC's reach, script zones) do not stop the aim, unless they are what can be
    // used.
    if (h.shape && h.shape->isTrigger && !h.object->compareTag("Usable")) continue;
    return &h;
  }
  return nullptr;
}

bool PlayerActions::Use() {
  const RayHit* hit = aim(useRange, kUseMask);
  if (!hit) return false;
  SceneObject& target = *hit->object;
  if (target.layer() == kZoneLayer) {
    AI* brain = target.getInParent<AI>();
    // Only an enabled brain of faction 1 that accepts use is commanded. Any other body part ends
    // the use here, even if it is tagged "Usable".
    if (!brain || !brain->isActiveAndEnabled() || brain->factionNum != 1 || !brain->followOnUse) return false;
    brain->CommandNPC();
    return true;
  }
  if (!target.compareTag("Usable")) return false;
  // Picking up may remove the object; what is left of it is then switched on.
  Ref<SceneObject> held(target);
  // After this message `target` may refer to a removed object, so the next step goes through
  // `held`.
  target.sendMessageUpwards("PickUpItem");
  if (SceneObject* still = held.get()) still->sendMessageUpwards("ActivateObject");
  return true;
}

bool PlayerActions::Command() {
  // Only level geometry is tested, so NPCs and props in the line of sight do not block the order.
  const RayHit* hit = aim(commandRange, kGeometryMask);
  if (!hit) return false;
  NPCRegistry* registry = NPCRegistry::find(world());
  if (!registry) return false;
  registry->MoveFolowingNpcs(hit->point);
  return true;
}

}  // namespace sd
