/*
 * Plays the move into the TV, then hands the view to the player one second later. OnCamera only
 * starts the routine; intoTheTv does the work in two halves around its wait. Each reference is
 * checked separately, so an unset one skips just its own step.
 */
#include "scenario/cameramovements.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_listener.h"
#include "engine/camera.h"
#include "engine/render/render_texture.h"

namespace sd {

SD_REGISTER_COMPONENT(cameramovements);

void cameramovements::describe(TypeInfo<cameramovements>& t) {
  t.field("Camera1", &cameramovements::Camera1)
      .field("Camera2", &cameramovements::Camera2)
      .field("CameraTV", &cameramovements::CameraTV)
      .field("materialtv", &cameramovements::materialtv)
      .field("Player", &cameramovements::Player)
      .field("FpsCamera", &cameramovements::FpsCamera)
      .field("Weapons", &cameramovements::Weapons)
      .field("Cf2panel", &cameramovements::Cf2panel)
      .op("OnCamera", &cameramovements::OnCamera)
      .op("intoTheTv", &cameramovements::intoTheTv);
}

void cameramovements::OnCamera() {
  startRoutine("intoTheTv", intoTheTv());
}

Routine cameramovements::intoTheTv() {
  if (SceneObject* tv = CameraTV.get())
    if (auto* anim = tv->get<AnimationPlayer>()) anim->play("incamera");
  // The wait is a fixed second, not tied to the clip's length.
  co_await seconds(1.f);
  if (SceneObject* panel = Cf2panel.get()) panel->setActive(true);
  for (Ref<Camera>* camera : {&Camera1, &Camera2})
    if (Camera* c = camera->get()) c->targetTexture = Ref<RenderTexture>();
  // Only the first camera's listener is enabled; the second camera's is left as it is.
  if (Camera* c = Camera1.get())
    if (auto* ears = c->object().get<AudioListener>()) ears->setEnabled(true);
  for (Ref<SceneObject>* o : {&FpsCamera, &Weapons, &Player})
    if (SceneObject* obj = o->get()) obj->setActive(true);
  if (SceneObject* tv = CameraTV.get()) tv->setActive(false);
}

}  // namespace sd
