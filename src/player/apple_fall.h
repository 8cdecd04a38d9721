#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class PhysicsBody;

// A hanging prop (fruit on a tree, a lamp on a chain, a sign): it hangs still on a kinematic body until
// something hits it, then drops under gravity and tumbles with the push of the hit.
class AppleFall : public Component {
 public:
  static void describe(TypeInfo<AppleFall>& t);

  Ref<PhysicsBody> myRigidbody;  // the body on this object, found at start
  float dropSpin = 2.f;          // radians per second of tumble given when it lets go
  bool fallen = false;

  void onStart() override;
  // Any hit lets it go; the amount does not matter.
  void ApplyDamage(float damage);
};

}  // namespace sd
