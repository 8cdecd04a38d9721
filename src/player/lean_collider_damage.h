#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class FPSPlayer;

// On the player's lean shape (layer 20): a shot at a leaning player's head, which sticks out of cover,
// hurts the player like a shot at the body.
class LeanColliderDamage : public Component {
 public:
  static void describe(TypeInfo<LeanColliderDamage>& t);

  Ref<FPSPlayer> FPSPlayerComponent;  // the player this shape belongs to; found in the parents at start

  void onStart() override;
  void ApplyDamage(float damage);
};

}  // namespace sd
