#include "player/capsule_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"

namespace sd {

namespace {

constexpr int kMaxColumn = 8;
constexpr int kSlideIterations = 4;
// The ground probe is a little thinner than the body, so a wall the body slides along is not taken for
// something under it.
constexpr float kProbeShare = 0.9f;
const glm::vec3 kUp{0.f, 1.f, 0.f};

glm::vec3 flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

}  // namespace

CapsuleMover::CapsuleMover() {
  hits_.reserve(32);
  overlaps_.reserve(32);
}

bool CapsuleMover::recall(const Remembered& r, const PhysicsWorld& physics, const SceneObject& self,
                          const glm::vec3& feet, float argument) const {
  // Exact comparisons: the same inputs give the same answer, anything else asks the world again.
  return r.valid && r.physics == &physics && r.self == &self && r.feet == feet && r.argument == argument &&
         r.body.radius == body.radius && r.body.height == body.height &&
         r.body.stepHeight == body.stepHeight && r.body.layerMask == body.layerMask &&
         r.solidChanges == physics.solidChangeCount(body.layerMask);
}

void CapsuleMover::remember(Remembered& r, const PhysicsWorld& physics, const SceneObject& self,
                            const glm::vec3& feet, float argument) const {
  r.valid = true;
  r.physics = &physics;
  r.self = &self;
  r.feet = feet;
  r.argument = argument;
  r.body = body;
  r.solidChanges = physics.solidChangeCount(body.layerMask);
}

bool CapsuleMover::blocks(const CollisionShape* shape, const SceneObject* object, const PhysicsBody* hitBody,
                          const SceneObject& self) const {
  if (!shape || !object || shape->isTrigger) return false;
  if (hitBody && !hitBody->isKinematic) return false;
  for (const SceneObject* o = object; o; o = o->parent())
    if (o == &self) return false;
  return true;
}

int CapsuleMover::columnCount() const {
  const float span = std::max(body.height - body.stepHeight - 2.f * body.radius, 0.f);
  // Spheres half a radius apart: a thin ledge pokes in between two of them by 3% of the radius at most.
  const int count = 1 + static_cast<int>(std::ceil(span / (0.5f * std::max(body.radius, 1e-3f))));
  return std::clamp(count, 1, kMaxColumn);
}

glm::vec3 CapsuleMover::columnCentre(const glm::vec3& feet, int index, int count) const {
  const float top = body.height - body.radius;
  const float low = std::min(body.stepHeight + body.radius, top);
  const float y =
      count <= 1 ? top : low + (top - low) * static_cast<float>(index) / static_cast<float>(count - 1);
  return feet + glm::vec3(0.f, y, 0.f);
}

glm::vec3 CapsuleMover::pushOut(PhysicsWorld& physics, const SceneObject& self, glm::vec3 feet) {
  if (recall(pushOutAsked_, physics, self, feet, 0.f)) return pushOutAnswer_;
  remember(pushOutAsked_, physics, self, feet, 0.f);
  // The sideways part of the body (from a step's height up) grown by the skin: whatever comes nearer
  // than the skin (casts stop only about that close at corners, and something may have moved into the
  // body) counts as an overlap and is backed away from.
  const float reach = body.radius + kSkin;
  const float top = body.height - body.radius;
  const float low = std::min(body.stepHeight + body.radius, top);
  const glm::vec3 centre = feet + glm::vec3(0.f, 0.5f * (low + top), 0.f);
  physics.overlapCapsule(centre, reach, (top - low) + 2.f * reach, body.layerMask, overlaps_);
  for (const Overlap& o : overlaps_) {
    if (!blocks(o.shape, o.object, o.body, self)) continue;
    // The point of an overlap lies on the other shape: move the nearest point of the body's axis away
    // from it sideways until the body is clear. A point straight above or below, or below the rounded
    // bottom (a step's rim, which the ground search lifts the body onto), gives no sideways way out.
    const glm::vec3 c = feet + glm::vec3(0.f, std::clamp(o.point.y - feet.y, low, top), 0.f);
    const glm::vec3 away = c - o.point;
    const float dy = away.y;
    const float across = glm::length(flat(away));
    if (across < 1e-4f || std::abs(dy) >= body.radius) continue;
    const float needed = std::sqrt(reach * reach - dy * dy);
    if (needed > across) feet += flat(away) / across * (needed - across);
  }
  pushOutAnswer_ = feet;
  return feet;
}

glm::vec3 CapsuleMover::slide(PhysicsWorld& physics, const SceneObject& self, glm::vec3 feet,
                              glm::vec3 move) {
  move.y = 0.f;
  const int count = columnCount();
  glm::vec3 firstNormal{0.f};
  for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
    const float length = glm::length(move);
    if (length < 1e-6f) break;
    const glm::vec3 dir = move / length;
    float allowed = length;
    glm::vec3 normal{0.f};
    bool hit = false;
    for (int i = 0; i < count; ++i) {
      const glm::vec3 c = columnCentre(feet, i, count);
      physics.sphereCastAll(c, body.radius, dir, length + kSkin, body.layerMask, hits_);
      for (const RayHit& h : hits_) {
        if (!blocks(h.shape, h.object, h.body, self)) continue;
        // A start overlap carries no surface normal: the way out is away from its touching point.
        glm::vec3 n = flat(h.distance <= 0.f ? c - h.point : h.normal);
        const float nl = glm::length(n);
        if (nl < 1e-4f) continue;  // touched straight from above or below: no sideways stop
        n /= nl;
        const float facing = -glm::dot(n, dir);
        if (facing < 1e-4f) continue;  // moving along it or away from it
        // Stop where the gap to the surface, measured along its normal, is the skin.
        const float stop = std::max(h.distance - kSkin / facing, 0.f);
        if (stop < allowed) {
          allowed = stop;
          normal = n;
          hit = true;
        }
        break;  // hits come nearest first: the rest of this sphere's list lies behind this one
      }
    }
    feet += dir * allowed;
    if (!hit) break;
    move = dir * (length - allowed);
    move -= normal * glm::dot(move, normal);
    if (iteration == 0) {
      firstNormal = normal;
    } else if (glm::dot(move, firstNormal) < 0.f) {
      break;  // wedged in a corner: along one wall is into the other
    }
  }
  return feet;
}

CapsuleMover::Ground CapsuleMover::findGround(PhysicsWorld& physics, const SceneObject& self,
                                              const glm::vec3& feet, float depth) {
  if (recall(groundAsked_, physics, self, feet, depth)) return groundAnswer_;
  remember(groundAsked_, physics, self, feet, depth);
  groundAnswer_ = searchGround(physics, self, feet, depth);
  return groundAnswer_;
}

CapsuleMover::Ground CapsuleMover::searchGround(PhysicsWorld& physics, const SceneObject& self,
                                                const glm::vec3& feet, float depth) {
  const float r = body.radius * kProbeShare;
  const glm::vec3 start = feet + glm::vec3(0.f, body.stepHeight + r, 0.f);
  physics.sphereCastAll(start, r, -kUp, body.stepHeight + std::max(depth, 0.f) + 1e-4f, body.layerMask,
                        hits_);
  for (const RayHit& h : hits_) {
    if (!blocks(h.shape, h.object, h.body, self)) continue;
    if (h.distance <= 0.f) return groundUnderHead(physics, self, feet, depth);
    if (h.normal.y < 0.05f) continue;  // a wall beside the body, grazed on the way down
    // Touched above a step's height: the rim of something beside the body, which the sideways casts keep
    // it away from. The ground is further down.
    if (h.point.y > feet.y + body.stepHeight + 1e-3f) continue;
    Ground g;
    g.found = true;
    g.walkable = h.normal.y >= kWalkableNormalY;
    g.height = start.y - h.distance - r;
    g.normal = h.normal;
    return g;
  }
  return {};
}

CapsuleMover::Ground CapsuleMover::groundUnderHead(PhysicsWorld& physics, const SceneObject& self,
                                                   const glm::vec3& feet, float depth) {
  // The probe starts inside something: the body has sunk into it (placed there, or something moved into
  // it). A ray from the top of the head finds the surface to stand on; it does not see what it starts in.
  const glm::vec3 head = feet + glm::vec3(0.f, body.height, 0.f);
  physics.rayCastAll(head, -kUp, body.height + std::max(depth, 0.f), body.layerMask, hits_);
  for (const RayHit& h : hits_) {
    if (!blocks(h.shape, h.object, h.body, self) || h.normal.y < kWalkableNormalY) continue;
    Ground g;
    g.found = true;
    g.walkable = true;
    g.height = h.point.y;
    g.normal = h.normal;
    return g;
  }
  return {};
}

bool CapsuleMover::hasHeadroom(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet,
                               float rise) {
  if (!(rise > 0.f)) return true;
  if (recall(headroomAsked_, physics, self, feet, rise)) return headroomAnswer_;
  remember(headroomAsked_, physics, self, feet, rise);
  headroomAnswer_ = searchHeadroom(physics, self, feet, rise);
  return headroomAnswer_;
}

bool CapsuleMover::searchHeadroom(PhysicsWorld& physics, const SceneObject& self, const glm::vec3& feet,
                                  float rise) {
  const float r = body.radius * kProbeShare;
  const glm::vec3 top = feet + glm::vec3(0.f, body.height - r, 0.f);
  physics.sphereCastAll(top, r, kUp, rise + kSkin, body.layerMask, hits_);
  for (const RayHit& h : hits_)
    if (blocks(h.shape, h.object, h.body, self) && (h.distance <= 0.f || h.normal.y < -0.05f)) return false;
  return true;
}

}  // namespace sd
