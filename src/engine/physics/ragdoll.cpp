#include "engine/physics/ragdoll.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_joint.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

namespace {

struct Limits {
  float swing1, swing2, twist;
};

bool nameHas(const std::string& lowerName, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (lowerName.find(w) != std::string::npos) return true;
  return false;
}

// Joint limits of a body part by its name: wide shoulders, a stiff trunk, knees and elbows that mostly
// bend one way round their hinge axis.
Limits limitsFor(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr float pi = 3.14159265f;
  if (nameHas(n, {"head", "neck"})) return {pi / 6, pi / 4, pi / 3};
  if (nameHas(n, {"forearm", "lowerarm", "lower_arm", "elbow", "hand"})) return {pi / 3, pi / 8, pi / 12};
  if (nameHas(n, {"arm", "shoulder"})) return {pi / 2, pi / 2, pi / 6};
  if (nameHas(n, {"shin", "calf", "knee", "lowerleg", "lower_leg", "foot"})) return {pi / 8, pi / 3, pi / 12};
  if (nameHas(n, {"leg", "thigh", "hip"})) return {pi / 6, pi / 3, pi / 12};
  return {pi / 8, pi / 8, pi / 12};
}

PhysicsBody* nearestBodyAbove(const SceneObject& object, const SceneObject& root) {
  for (const SceneObject* o = object.parent(); o; o = o->parent()) {
    if (PhysicsBody* b = o->get<PhysicsBody>()) return b;
    if (o == &root) break;
  }
  return nullptr;
}

}  // namespace

void Ragdoll::link(SceneObject& root, const std::vector<Ref<PhysicsBody>>& bodies) {
  PhysicsWorld* physics = root.world().service<PhysicsWorld>();
  if (!physics) return;

  // Joints first, while the hierarchy still says which part hangs on which.
  std::vector<RagdollJoint*> joints;
  for (const auto& ref : bodies) {
    PhysicsBody* body = ref.get();
    if (!body) continue;
    SceneObject& part = body->object();
    PhysicsBody* above = nearestBodyAbove(part, root);
    if (!above) continue;
    RagdollJoint* joint = part.get<RagdollJoint>();
    if (!joint) {
      joint = &part.add<RagdollJoint>();
      const Limits l = limitsFor(part.name());
      joint->swingSpan1 = l.swing1;
      joint->swingSpan2 = l.swing2;
      joint->twistSpan = l.twist;
    }
    if (!joint->connectedBody) joint->connectedBody = above;
    joints.push_back(joint);
  }

  // Settling and fast motion: thresholds at which a resting figure sleeps within seconds, and a swept
  // sphere of a fifth of the part's smallest half size against falling through floors.
  for (const auto& ref : bodies) {
    PhysicsBody* body = ref.get();
    if (!body) continue;
    physics->applyBodySettings(*body);
    if (btRigidBody* rigid = physics->bulletBody(*body)) {
      rigid->setSleepingThresholds(1.6f, 2.5f);
      btVector3 lo, hi;
      rigid->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      const float r = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
      rigid->setCcdMotionThreshold(r);
      rigid->setCcdSweptSphereRadius(0.2f * r);
    }
  }

  for (RagdollJoint* joint : joints) joint->connect();

  // No body may ride on another body's placement once both are driven by the physics.
  if (root.get<PhysicsBody>()) return;
  for (const auto& ref : bodies) {
    PhysicsBody* body = ref.get();
    if (body && body->object().parent() != &root && &body->object() != &root) body->object().setParent(&root);
  }
}

}  // namespace sd
