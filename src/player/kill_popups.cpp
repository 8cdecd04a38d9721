#include "player/kill_popups.h"

#include "engine/world.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(KillPopups);

void KillPopups::describe(TypeInfo<KillPopups>& t) {
  t.field("killPopup", &KillPopups::killPopup)
      .field("headshotPopup", &KillPopups::headshotPopup)
      .field("height", &KillPopups::height)
      .field("shown", &KillPopups::shown);
}

KillPopups* KillPopups::ofPlayer(const World& world) {
  FPSPlayer* player = CameraControl::mainPlayer(world);
  return player ? player->object().get<KillPopups>() : nullptr;
}

void KillPopups::ShowKill(glm::vec3 bodyPosition, bool headshot) {
  SceneObject* model = (headshot ? headshotPopup : killPopup).get();
  if (!model) return;
  // Placed before it is switched on: the pop-up turns to the camera from where it stands when it pays.
  SceneObject& popup =
      world().instantiate(*model, bodyPosition + glm::vec3(0.f, height, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  popup.setActive(true);
  ++shown;
}

}  // namespace sd
