#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// A short-lived effect (an explosion's flash and smoke, a spark): it grows or shrinks from `startScale`
// to `endScale` over `lifetime` seconds, floating up at `rise`, then removes its object.
class EffectLifetime : public Component {
 public:
  static void describe(TypeInfo<EffectLifetime>& t);

  float lifetime = 1.f;  // seconds; at or below 0 the effect goes at the end of its first frame
  float startScale = 1.f;
  float endScale = 1.f;
  float rise = 0.f;  // metres per second it floats up (score pop-ups)
  float age = 0.f;   // seconds lived

  void onEnable() override;
  void onFrame() override;
};

}  // namespace sd
