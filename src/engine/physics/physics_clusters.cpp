#include "engine/physics/physics_world_impl.h"

namespace sd {

using namespace physics_internal;

// Kinematic bodies side by side under one object share one Bullet body (see PhysicsClusterSlot). A
// character's seven hit zones then cost the broadphase one box and the step one kinematic body; a zone
// that turns dynamic (a ragdoll) leaves for a body of its own, and a cluster left with one member is
// dissolved, so a lone kinematic body always keeps its own motion for pushing things.

PhysicsBodySlot* PhysicsWorld::Impl::bodySlotOf(const SceneObject& object) {
  PhysicsBody* body = object.get<PhysicsBody>();
  return body ? body->slot_ : nullptr;
}

// The object whose cluster the body belongs in, or null when it keeps a body of its own.
SceneObject* PhysicsWorld::Impl::clusterParentOf(const PhysicsBodySlot& slot) {
  // A body with joints keeps its own Bullet body: the joints hold on to that one.
  if (!slot.kinematic || slot.children.empty() || slot.rigid->getNumConstraintRefs() > 0) return nullptr;
  SceneObject* parent = slot.body->object().parent();
  if (!parent || parent->get<PhysicsBody>()) return nullptr;
  return parent;
}

// Puts a body whose shapes and settings are built into the Bullet world: into its siblings' cluster
// when it qualifies and has a kinematic sibling to share with, on its own otherwise.
void PhysicsWorld::Impl::placeBody(PhysicsBodySlot& slot) {
  SceneObject* parent = clusterParentOf(slot);
  PhysicsClusterSlot* cluster = nullptr;
  PhysicsBodySlot* partner = nullptr;
  if (parent) {
    for (const auto& child : parent->children()) {
      PhysicsBodySlot* other = bodySlotOf(*child);
      if (!other || other == &slot) continue;
      if (other->cluster && other->cluster->parent == parent) {
        cluster = other->cluster;
        break;
      }
      if (!partner && !other->cluster && clusterParentOf(*other) == parent) partner = other;
    }
  }
  if (slot.cluster && slot.cluster != cluster) leaveCluster(slot);
  if (!cluster && partner) {
    auto made = std::make_unique<PhysicsClusterSlot>();
    made->parent = parent;
    made->compound = std::make_unique<btCompoundShape>(false, 8);  // casts cull the children themselves
    made->rigid = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0.f, nullptr, made->compound.get(), btVector3(0, 0, 0)));
    made->rigid->setUserIndex(kOwnedByCluster);
    made->rigid->setUserPointer(made.get());
    made->rigid->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    made->rigid->forceActivationState(DISABLE_DEACTIVATION);
    cluster = made.get();
    clusters.push_back(std::move(made));
    if (partner->inWorld) dynamics.removeRigidBody(partner->rigid.get());
    partner->inWorld = false;
    partner->cluster = cluster;
    cluster->members.push_back(partner);
  }
  if (!cluster) {
    addOwnRigid(slot);
    return;
  }
  if (slot.inWorld) dynamics.removeRigidBody(slot.rigid.get());
  slot.inWorld = false;
  if (slot.cluster != cluster) {
    slot.cluster = cluster;
    cluster->members.push_back(&slot);
  }
  rebuildCluster(*cluster);
}

void PhysicsWorld::Impl::leaveCluster(PhysicsBodySlot& slot) {
  PhysicsClusterSlot* cluster = slot.cluster;
  if (!cluster) return;
  auto& members = cluster->members;
  members.erase(std::remove(members.begin(), members.end(), &slot), members.end());
  slot.cluster = nullptr;
  if (members.size() >= 2) {
    rebuildCluster(*cluster);
    return;
  }
  // One member left (or none): it is a body of its own again.
  if (cluster->inWorld) dynamics.removeRigidBody(cluster->rigid.get());
  std::vector<PhysicsBodySlot*> left;
  left.swap(members);
  for (PhysicsBodySlot* m : left) m->cluster = nullptr;
  for (const PhysicsBodySlot* m : left) solidChanged(m->body->object().layer());
  solidChanged(slot.body->object().layer());
  clusters.erase(
      std::remove_if(clusters.begin(), clusters.end(), [&](const auto& c) { return c.get() == cluster; }),
      clusters.end());
  for (PhysicsBodySlot* m : left) addOwnRigid(*m);
}

// The object got a body of its own: kinematic bodies below it no longer share one.
void PhysicsWorld::Impl::regroupChildrenOf(SceneObject& parent) {
  for (const auto& child : parent.children())
    if (PhysicsBodySlot* slot = bodySlotOf(*child); slot && slot->cluster) placeBody(*slot);
}

// A member's pose in its cluster's frame. Members hang directly under the cluster's object, so that is
// the local placement with the parent's scale applied to the offset.
void PhysicsWorld::Impl::memberPose(const PhysicsClusterSlot& cluster, const PhysicsBodySlot& member,
                                    glm::vec3& position, glm::quat& rotation) {
  const Placement& p = member.body->object().placement();
  position = cluster.scale * p.localPosition();
  rotation = p.localRotation();
}

// Builds the compound again from the members' shapes and puts the cluster back into the world.
void PhysicsWorld::Impl::rebuildCluster(PhysicsClusterSlot& cluster) {
  btRigidBody& rigid = *cluster.rigid;
  if (cluster.inWorld) dynamics.removeRigidBody(&rigid);
  cluster.inWorld = false;
  btCompoundShape& compound = *cluster.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  cluster.children.clear();
  cluster.offsets.clear();
  const SceneObject* parentObject = cluster.parent.get();
  if (!parentObject) return;  // its members regroup at the next sync
  const Placement& parent = parentObject->placement();
  cluster.scale = parent.lossyScale();
  cluster.poseCount = parent.changeCount();
  cluster.layerBits = 0;
  for (PhysicsBodySlot* m : cluster.members) {
    m->clusterFirstChild = static_cast<int>(cluster.children.size());
    m->clusterLocalCount = m->body->object().placement().localChangeCount();
    m->clusterParentCount = m->body->object().placement().scaleChangeCount();
    memberPose(cluster, *m, m->clusterPosition, m->clusterRotation);
    const btTransform pose = toBullet(m->clusterPosition, m->clusterRotation);
    const glm::vec3 scale = m->body->object().placement().lossyScale();
    for (PhysicsShapeSlot* child : m->children) {
      btTransform offset = btTransform::getIdentity();
      cluster.offsets.push_back(child->shape->center * scale);
      offset.setOrigin(toBullet(cluster.offsets.back()));
      compound.addChildShape(pose * offset, child->geometry.get());
      cluster.children.push_back(child);
    }
    const int layer = m->body->object().layer();
    cluster.layerBits |= 1u << (static_cast<unsigned>(layer) & 31u);
    solidChanged(layer);
  }
  rigid.setCollisionShape(&compound);
  const btTransform root = toBullet(parent.position(), parent.rotation());
  rigid.setWorldTransform(root);
  rigid.setInterpolationWorldTransform(root);
  rigid.setLinearVelocity(btVector3(0, 0, 0));
  rigid.setAngularVelocity(btVector3(0, 0, 0));
  dynamics.addRigidBody(&rigid, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  cluster.inWorld = true;
}

// Follows the parent's and the members' placements: one world transform, the moved children, and one
// bounding box for the broadphase. Members are placed relative to the parent from their local poses, so
// a character walking on (its model moving, its limbs riding along) costs one transform; only the limbs
// whose own pose changed move their children.
void PhysicsWorld::Impl::syncCluster(PhysicsClusterSlot& cluster) {
  const SceneObject* parentObject = cluster.parent.get();
  if (!parentObject) return;
  const Placement& parent = parentObject->placement();
  const bool parentMoved = parent.changeCount() != cluster.poseCount;
  bool rescaled = false;
  if (parentMoved) {
    cluster.poseCount = parent.changeCount();
    const glm::vec3& scale = parent.lossyScale();
    rescaled = scale != cluster.scale;
    cluster.scale = scale;
  }
  btCompoundShape& compound = *cluster.compound;
  bool reshaped = false;
  std::uint32_t layers = 0;
  for (PhysicsBodySlot* m : cluster.members) {
    const SceneObject& object = m->body->object();
    layers |= 1u << (static_cast<unsigned>(object.layer()) & 31u);
    const std::uint64_t count = object.placement().localChangeCount();
    // A new parent scale moves every member's offset, whatever its own pose did.
    if (count == m->clusterLocalCount && !rescaled) continue;
    m->clusterLocalCount = count;
    glm::vec3 position;
    glm::quat rotation;
    memberPose(cluster, *m, position, rotation);
    if (samePose(position, rotation, m->clusterPosition, m->clusterRotation)) continue;
    m->clusterPosition = position;
    m->clusterRotation = rotation;
    // Each child sits at its offset in the member's frame: the member's rotation, and the offset turned
    // by it and added to the member's position (a shape's own frame has no rotation of its own).
    const btTransform pose = toBullet(position, rotation);
    const int first = m->clusterFirstChild;
    for (int i = first; i < first + static_cast<int>(m->children.size()); ++i)
      compound.updateChildTransform(i, btTransform(pose.getBasis(), pose(toBullet(cluster.offsets[i]))),
                                    false);
    reshaped = true;
  }
  if (layers != cluster.layerBits) {
    changedLayers(layers ^ cluster.layerBits);
    cluster.layerBits = layers;
  }
  if (!parentMoved && !reshaped) return;
  if (reshaped) compound.recalculateLocalAabb();
  if (parentMoved) cluster.rigid->setWorldTransform(toBullet(parent.position(), parent.rotation()));
  if (cluster.inWorld) dynamics.updateSingleAabb(cluster.rigid.get());
  changedLayers(layers);
}

}  // namespace sd
