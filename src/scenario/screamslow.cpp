/*
 * Makes a sound follow the game's time scale and destroys its object 10 seconds after the start.
 */
#include "scenario/screamslow.h"

#include "engine/audio/audio_source.h"
#include "engine/scene_object.h"
#include "engine/time.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(Screamslow);

void Screamslow::describe(TypeInfo<Screamslow>& t) {
  t.field("otherfx", &Screamslow::otherfx).op("removeLater", &Screamslow::removeLater);
}

void Screamslow::onStart() {
  otherfx = object().get<AudioSource>();
  startRoutine("removeLater", removeLater());
}

void Screamslow::onFrame() {
  // Set anew each frame, so a slowdown midway is heard: time scale 0.5 gives pitch 0.5, an octave
  // lower.
  if (AudioSource* scream = otherfx.get()) scream->pitch = time().timeScale();
}

Routine Screamslow::removeLater() {
  co_await seconds(10.f);
  world().destroy(object());
}

}  // namespace sd
