#pragma once

#include <vector>

#include "engine/ref.h"

namespace sd {

class PhysicsBody;
class SceneObject;

// Turns the body parts of a character into one jointed figure. Every body hangs on the nearest body among
// its object's ancestors by a RagdollJoint at its own origin. Parts that have no body above them (models
// whose parts are siblings) join the figure by nearness instead, beginning with the heaviest part: the
// next to join is the one whose origin (its joint) lies closest to the surface of a part already joined, and
// it hangs on that part. Limits come from the part's name (head and neck, upper and lower arms, upper and
// lower legs, the trunk) unless the object already carries a RagdollJoint set up in content. The body objects
// are then moved up to hang directly under `root`, keeping their world poses, so that no physics-driven body
// is carried by another one's placement.
//
// The bodies must be dynamic already. Bodies get the settling and fast-motion settings of a ragdoll, so a
// figure comes to rest within seconds and does not fall through thin floors.
class Ragdoll {
 public:
  static void link(SceneObject& root, const std::vector<Ref<PhysicsBody>>& bodies);
};

}  // namespace sd
