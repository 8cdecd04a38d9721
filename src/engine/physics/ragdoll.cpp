#include "engine/physics/ragdoll.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_joint.h"
#include "engine/physics/sphere_shape.h"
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
  if (nameHas(n, {"hips", "pelvis", "spine", "chest", "torso"})) return {pi / 8, pi / 8, pi / 12};
  if (nameHas(n, {"forearm", "lowerarm", "lower_arm", "elbow", "hand"})) return {pi / 3, pi / 8, pi / 12};
  if (nameHas(n, {"arm", "shoulder"})) return {pi / 2, pi / 2, pi / 6};
  if (nameHas(n, {"shin", "calf", "knee", "lowerleg", "lower_leg", "foot"})) return {pi / 8, pi / 3, pi / 12};
  if (nameHas(n, {"leg", "thigh", "hip"})) return {pi / 6, pi / 3, pi / 12};
  return {pi / 8, pi / 8, pi / 12};
}

// How far a point lies outside a part's first solid shape (0 inside it), in metres; from its origin when
// it has no box, sphere or capsule.
float distanceToPart(const glm::vec3& point, const PhysicsBody& body) {
  std::vector<CollisionShape*> shapes;
  body.object().getAll<CollisionShape>(shapes);
  const Placement& p = body.object().placement();
  for (const CollisionShape* s : shapes) {
    if (s->isTrigger) continue;
    const glm::vec3 scale = p.lossyScale();
    // The point in the shape's own frame, unscaled, measured from its centre.
    const glm::vec3 local = glm::inverse(p.rotation()) * (point - s->worldCenter());
    if (const auto* box = dynamic_cast<const BoxShape*>(s)) {
      const glm::vec3 half = 0.5f * box->size * glm::abs(scale);
      const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.f));
      return glm::length(outside);
    }
    if (const auto* sphere = dynamic_cast<const SphereShape*>(s)) {
      const float r = sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
      return std::max(0.f, glm::length(local) - r);
    }
    if (const auto* capsule = dynamic_cast<const CapsuleShape*>(s)) {
      const float r = capsule->scaledRadius();
      const float halfLine = std::max(0.f, 0.5f * capsule->scaledHeight() - r);
      glm::vec3 axis(0.f);
      axis[std::clamp(capsule->direction, 0, 2)] = 1.f;
      const float along = std::clamp(glm::dot(local, axis), -halfLine, halfLine);
      return std::max(0.f, glm::length(local - along * axis) - r);
    }
    return glm::distance(point, s->worldCenter());
  }
  return glm::distance(point, p.position());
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

  // Which part hangs on which: the hierarchy where it says, nearness for the rest.
  std::vector<PhysicsBody*> parts;
  for (const auto& ref : bodies)
    if (ref) parts.push_back(ref.get());
  std::vector<PhysicsBody*> hangsOn(parts.size(), nullptr);
  std::vector<bool> joined(parts.size(), false);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    hangsOn[i] = nearestBodyAbove(parts[i]->object(), root);
    if (hangsOn[i]) joined[i] = true;  // placed by the hierarchy
  }
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!hangsOn[i]) free.push_back(i);
  if (!free.empty()) {
    // The heaviest free part is where the figure starts (the trunk); when every part has a body above
    // it but one, that one.
    std::size_t start = free.front();
    for (std::size_t i : free)
      if (parts[i]->mass > parts[start]->mass) start = i;
    joined[start] = true;
    for (;;) {
      float best = 0.f;
      std::size_t next = parts.size(), onto = parts.size();
      for (std::size_t i : free) {
        if (joined[i]) continue;
        const glm::vec3 pivot = parts[i]->object().placement().position();
        for (std::size_t j = 0; j < parts.size(); ++j) {
          if (!joined[j] || j == i) continue;
          const float d = distanceToPart(pivot, *parts[j]);
          if (next == parts.size() || d < best) {
            best = d;
            next = i;
            onto = j;
          }
        }
      }
      if (next == parts.size()) break;
      hangsOn[next] = parts[onto];
      joined[next] = true;
    }
  }

  std::vector<RagdollJoint*> joints;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    PhysicsBody* body = parts[i];
    SceneObject& part = body->object();
    PhysicsBody* above = hangsOn[i];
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
