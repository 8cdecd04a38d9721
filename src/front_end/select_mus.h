#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;

// The music-track chooser: cycles "MusicTrack" through tracks 0, 1, 2 and silence (3), showing the
// chosen one by switching its object on and the others off.
class SelectMus : public Component {
 public:
  static void describe(TypeInfo<SelectMus>& t);

  static constexpr int kSilence = 3;

  std::vector<Ref<SceneObject>> Tracks;  // tracks 0, 1 and 2, each playing its music while active
  Ref<SceneObject> noaudio;              // stands for silence

  void onStart() override { UpdateTrack(); }

  // Next track: 0, 1, 2, 3, 0 …; a stored value of 4 or more folds back to 0.
  void SelectTrack();
  // Shows the stored choice; any value outside 0 to 3 leaves every object as it is.
  void UpdateTrack();
};

}  // namespace sd
