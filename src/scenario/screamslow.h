#pragma once

#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class AudioSource;

// A scream that follows the game's speed: its pitch is the time scale every frame, so it drags out in slow
// motion, and the object removes itself 10 s after it starts.
class Screamslow : public Component {
 public:
  static void describe(TypeInfo<Screamslow>& t);

  Ref<AudioSource> otherfx;  // the scream on the same object, found at start

  void onStart() override;
  void onFrame() override;
  Routine removeLater();
};

}  // namespace sd
