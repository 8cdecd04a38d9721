/*
 * Steps the stored music choice and mirrors it in the scene by leaving at most one of the chosen
 * objects active.
 */
#include "front_end/select_mus.h"

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

SD_REGISTER_COMPONENT(SelectMus);

void SelectMus::describe(TypeInfo<SelectMus>& t) {
  t.field("Tracks", &SelectMus::Tracks)
      .field("noaudio", &SelectMus::noaudio)
      .op("SelectTrack", &SelectMus::SelectTrack)
      .op("UpdateTrack", &SelectMus::UpdateTrack);
}

void SelectMus::SelectTrack() {
  // The step is stored before the fold: 3 becomes 4 and then 0, while −5 becomes −4, which
  // UpdateTrack ignores.
  game_state::add(prefs(), keys::MusicTrack, 1);
  if (prefs().get(keys::MusicTrack) >= 4) prefs().set(keys::MusicTrack, 0);
  UpdateTrack();
}

void SelectMus::UpdateTrack() {
  const int track = prefs().get(keys::MusicTrack);
  if (track < 0 || track > kSilence) return;
  // The scene is asked for three tracks; a shorter list just has fewer objects to switch.
  for (std::size_t i = 0; i < Tracks.size() && i < 3; ++i)
    if (SceneObject* o = Tracks[i].get()) o->setActive(static_cast<int>(i) == track);
  // Silence matches no index in the loop, so by now the listed tracks are off.
  if (SceneObject* o = noaudio.get()) o->setActive(track == kSilence);
}

}  // namespace sd
