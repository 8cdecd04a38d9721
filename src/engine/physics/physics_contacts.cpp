#include "engine/physics/convex_touch.h"
#include "engine/physics/physics_world_impl.h"

namespace sd {

using namespace physics_internal;

// Collisions that began and trigger pairs that entered, stayed or left, collected after each step and
// delivered once the step is over, so handlers never run inside Bullet.

// --- contacts ---
void PhysicsWorld::Impl::collectCollisions() {
  collisionScratch.clear();
  pendingContacts.clear();
  forEachTouchingPoint([&](PhysicsShapeSlot& s0, PhysicsShapeSlot& s1, const btManifoldPoint&) {
    if (&s0 != &s1) collisionScratch.push_back(makePair(s0, s1));
    return true;
  });
  std::sort(collisionScratch.begin(), collisionScratch.end());
  collisionScratch.erase(std::unique(collisionScratch.begin(), collisionScratch.end()),
                         collisionScratch.end());
  for (const ShapePair& pair : collisionScratch)
    if (!std::binary_search(collisionPairs.begin(), collisionPairs.end(), pair))
      pendingContacts.push_back(contactFor(pair));
  collisionPairs.swap(collisionScratch);
}

PhysicsBody* PhysicsWorld::Impl::bodyOf(CollisionShape& s) {
  return s.slot_ && s.slot_->body ? s.slot_->body->body : nullptr;
}

// Velocities from before the step: after it the solver has already stopped what hit something.
glm::vec3 PhysicsWorld::Impl::velocityOf(CollisionShape& s) {
  return s.slot_ && s.slot_->body ? s.slot_->body->preStepVelocity : glm::vec3(0.f);
}

// The touching points of a pair that just began, copied now: a handler may change the world.
PendingContact PhysicsWorld::Impl::contactFor(const ShapePair& pair) {
  PendingContact c;
  c.pair = pair;
  c.forA.shape = c.forB.otherShape = pair.a;
  c.forB.shape = c.forA.otherShape = pair.b;
  c.forA.otherObject = &pair.b->object();
  c.forB.otherObject = &pair.a->object();
  c.forA.otherBody = bodyOf(*pair.b);
  c.forB.otherBody = bodyOf(*pair.a);
  c.forA.relativeVelocity = velocityOf(*pair.b) - velocityOf(*pair.a);
  c.forB.relativeVelocity = -c.forA.relativeVelocity;
  forEachTouchingPoint([&](PhysicsShapeSlot& s0, PhysicsShapeSlot& s1, const btManifoldPoint& point) {
    const bool aIs0 = s0.shape == pair.a && s1.shape == pair.b;
    const bool aIs1 = s1.shape == pair.a && s0.shape == pair.b;
    if (!aIs0 && !aIs1) return true;
    if (c.forA.pointCount >= Contact::kMaxPoints) return false;
    // Bullet's normal points from body 1 towards body 0.
    const glm::vec3 n = toGlm(point.m_normalWorldOnB);
    const glm::vec3 on0 = toGlm(point.getPositionWorldOnA());
    const glm::vec3 on1 = toGlm(point.getPositionWorldOnB());
    ContactPoint& pa = c.forA.points[c.forA.pointCount++];
    ContactPoint& pb = c.forB.points[c.forB.pointCount++];
    pa.separation = pb.separation = point.getDistance();
    pa.point = aIs0 ? on1 : on0;
    pb.point = aIs0 ? on0 : on1;
    pa.normal = aIs0 ? n : -n;
    pb.normal = -pa.normal;
    return true;
  });
  return c;
}

// Calls visit(shape0, shape1, point) for every manifold point closer than touching, between two of our
// shapes, until visit returns false.
template <class Visit>
void PhysicsWorld::Impl::forEachTouchingPoint(Visit&& visit) {
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.getDistance() > kTouchDistance) continue;
      PhysicsShapeSlot* s0 = shapeOf(manifold->getBody0(), point.m_index0);
      PhysicsShapeSlot* s1 = shapeOf(manifold->getBody1(), point.m_index1);
      if (s0 && s1 && !visit(*s0, *s1, point)) return;
    }
  }
}

// Whether anything hears the trigger pair's events: a component with trigger hooks on either object.
// Pairs nobody hears cost a contact test every step and change nothing.
bool PhysicsWorld::Impl::hearsTriggers(const SceneObject& object) {
  for (const auto& c : object.components())
    if (c->type().hearsTriggers) return true;
  return false;
}

bool PhysicsWorld::Impl::pairWanted(const PhysicsShapeSlot& trigger, const PhysicsShapeSlot& other,
                                    bool triggerHears) const {
  if (&other == &trigger) return false;
  if (&other.shape->object() == &trigger.shape->object()) return false;
  if (ignoring(*trigger.shape, *other.shape)) return false;
  return triggerHears || hearsTriggers(other.shape->object());
}

namespace {

struct CandidateObjects : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

// Bullet's own answer, from the contact test a trigger used to run against the world, for the pairs of
// one trigger and one Bullet object that the cheap look left open.
struct PhysicsWorld::Impl::TriggerContacts : btCollisionWorld::ContactResultCallback {
  Impl* impl = nullptr;
  PhysicsShapeSlot* trigger = nullptr;
  const std::vector<char>* openChildren = nullptr;  // a compound's children to take; null: the object
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > kTouchDistance) return 0;
    const bool firstIsTrigger = w0->getCollisionObject() == trigger->object.get();
    const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = firstIsTrigger ? index1 : index0;
    if (openChildren &&
        (index < 0 || index >= static_cast<int>(openChildren->size()) || !(*openChildren)[index]))
      return 0;
    if (PhysicsShapeSlot* s = shapeOf(other, index)) impl->triggerScratch.push_back(makePair(*trigger, *s));
    return 0;
  }
};

// One trigger against what its bounds meet in the broadphase, shape by shape, with the candidates and
// the bounds tests of a compound's children that Bullet's contact test has. Pairs plainly sunk in or
// plainly apart are settled by a cheap look; Bullet decides the ones near touching.
void PhysicsWorld::Impl::collectTrigger(PhysicsShapeSlot& trigger) {
  btCollisionObject* self = trigger.object.get();
  const btCollisionShape& shape = *self->getCollisionShape();
  const btTransform& pose = self->getWorldTransform();
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  triggerCandidates.clear();
  CandidateObjects candidates;
  candidates.out = &triggerCandidates;
  broadphase.aabbTest(lo, hi, candidates);
  const bool triggerHears = hearsTriggers(trigger.shape->object());
  const bool convex = shape.isConvex();
  TriggerContacts bullet;
  bullet.impl = this;
  bullet.trigger = &trigger;
  for (btCollisionObject* o : triggerCandidates) {
    if (o == self || !ownerObject(o)) continue;
    const btCollisionShape& otherShape = *o->getCollisionShape();
    if (otherShape.isCompound()) {
      const auto& compound = static_cast<const btCompoundShape&>(otherShape);
      openChildren.assign(static_cast<std::size_t>(compound.getNumChildShapes()), 0);
      bool anyOpen = false;
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        PhysicsShapeSlot* s = shapeOf(o, i);
        if (!s || !pairWanted(trigger, *s, triggerHears)) continue;
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform childPose = o->getWorldTransform() * compound.getChildTransform(i);
        btVector3 childLo, childHi;
        child.getAabb(childPose, childLo, childHi);
        if (!TestAabbAgainstAabb2(childLo, childHi, lo, hi)) continue;
        const ConvexTouchResult touch = convex ? convexTouch(child, childPose, shape, pose, kTouchDistance)
                                               : ConvexTouchResult::AskBullet;
        if (touch == ConvexTouchResult::Touching) triggerScratch.push_back(makePair(trigger, *s));
        if (touch == ConvexTouchResult::AskBullet) openChildren[static_cast<std::size_t>(i)] = anyOpen = true;
      }
      if (anyOpen) {
        bullet.openChildren = &openChildren;
        dynamics.contactPairTest(self, o, bullet);
      }
      continue;
    }
    PhysicsShapeSlot* s = shapeOf(o, -1);
    if (!s || !pairWanted(trigger, *s, triggerHears)) continue;
    ConvexTouchResult touch =
        convex && otherShape.isConvex()
            ? convexTouch(shape, pose, otherShape, o->getWorldTransform(), kTouchDistance)
            : ConvexTouchResult::AskBullet;
    if (touch == ConvexTouchResult::AskBullet) {
      bullet.openChildren = nullptr;
      dynamics.contactPairTest(self, o, bullet);
    }
    if (touch == ConvexTouchResult::Touching) triggerScratch.push_back(makePair(trigger, *s));
  }
}

void PhysicsWorld::Impl::collectTriggers() {
  triggerScratch.clear();
  triggerEvents.clear();
  for (auto& slot : shapes)
    if (slot->object && slot->key.isTrigger) collectTrigger(*slot);
  std::sort(triggerScratch.begin(), triggerScratch.end());
  triggerScratch.erase(std::unique(triggerScratch.begin(), triggerScratch.end()), triggerScratch.end());
  // Walk both sorted lists at once: only in the old one = exit, only in the new one = enter, both = stay.
  std::size_t i = 0, j = 0;
  while (i < triggerPairs.size() || j < triggerScratch.size()) {
    if (j == triggerScratch.size() || (i < triggerPairs.size() && triggerPairs[i] < triggerScratch[j])) {
      triggerEvents.push_back({TriggerEventKind::Exit, triggerPairs[i++]});
    } else if (i == triggerPairs.size() || triggerScratch[j] < triggerPairs[i]) {
      triggerEvents.push_back({TriggerEventKind::Enter, triggerScratch[j++]});
    } else {
      triggerEvents.push_back({TriggerEventKind::Stay, triggerScratch[j++]});
      ++i;
    }
  }
  triggerPairs.swap(triggerScratch);
  // Exits first, then enters, then stays, each in pair order. Pairs are unique within a kind, so an
  // ordinary sort on (kind, pair) gives that order without the scratch buffer a stable sort takes.
  std::sort(triggerEvents.begin(), triggerEvents.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
    auto rank = [](TriggerEventKind k) {
      return k == TriggerEventKind::Exit ? 0 : (k == TriggerEventKind::Enter ? 1 : 2);
    };
    if (rank(x.kind) != rank(y.kind)) return rank(x.kind) < rank(y.kind);
    return x.pair < y.pair;
  });
}

void PhysicsWorld::Impl::deliverTrigger(TriggerEventKind kind, CollisionShape& self, CollisionShape& other) {
  deliver(self, [&](Component& c) {
    if (kind == TriggerEventKind::Enter)
      c.onTriggerEnter(other);
    else if (kind == TriggerEventKind::Stay)
      c.onTriggerStay(other);
    else
      c.onTriggerExit(other);
  });
}

void PhysicsWorld::Impl::deliverPair(TriggerEventKind kind, const ShapePair& pair) {
  CollisionShape& first = triggerSideFirst(pair) ? *pair.a : *pair.b;
  CollisionShape& second = triggerSideFirst(pair) ? *pair.b : *pair.a;
  deliverTrigger(kind, first, second);
  deliverTrigger(kind, second, first);
}

bool PhysicsWorld::Impl::pairCurrent(const std::vector<ShapePair>& list, const ShapePair& pair) const {
  return std::binary_search(list.begin(), list.end(), pair);
}

void PhysicsWorld::Impl::dispatchEvents() {
  // Handlers may switch shapes off, which ends their pairs at once (with their own exits); events of
  // pairs that ended meanwhile are dropped. The event lists are not touched by handlers.
  for (std::size_t i = 0; i < pendingContacts.size(); ++i) {
    PendingContact& c = pendingContacts[i];
    if (!pairCurrent(collisionPairs, c.pair)) continue;
    deliver(*c.pair.a, [&](Component& comp) { comp.onCollisionEnter(c.forA); });
    if (!pairCurrent(collisionPairs, c.pair)) continue;
    deliver(*c.pair.b, [&](Component& comp) { comp.onCollisionEnter(c.forB); });
  }
  for (std::size_t i = 0; i < triggerEvents.size(); ++i) {
    const TriggerEvent& e = triggerEvents[i];
    CollisionShape& first = triggerSideFirst(e.pair) ? *e.pair.a : *e.pair.b;
    CollisionShape& second = triggerSideFirst(e.pair) ? *e.pair.b : *e.pair.a;
    if (e.kind != TriggerEventKind::Exit && !pairCurrent(triggerPairs, e.pair)) continue;
    deliverTrigger(e.kind, first, second);
    if (e.kind != TriggerEventKind::Exit && !pairCurrent(triggerPairs, e.pair)) continue;
    deliverTrigger(e.kind, second, first);
  }
}

// Drops every pair of a shape that leaves; returns the trigger pairs that ended (for their exits).
std::vector<ShapePair> PhysicsWorld::Impl::endPairs(const PhysicsShapeSlot& slot) {
  std::vector<ShapePair> ended;
  auto involves = [&](const ShapePair& p) { return p.first == slot.serial || p.second == slot.serial; };
  for (const ShapePair& p : triggerPairs)
    if (involves(p)) ended.push_back(p);
  triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), involves), triggerPairs.end());
  collisionPairs.erase(std::remove_if(collisionPairs.begin(), collisionPairs.end(), involves),
                       collisionPairs.end());
  return ended;
}

}  // namespace sd
