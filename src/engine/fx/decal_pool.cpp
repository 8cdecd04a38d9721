/*
 * Hands out decal objects and takes them back by switching them off, so an object's own active
 * flag is the record of whether its decal is in use. place() asks takeFree() for a waiting decal,
 * then a new one while the list is below capacity, then the one placed longest ago. The list holds
 * references that can turn empty when objects are destroyed, which is why the loops test them.
 */
#include "engine/fx/decal_pool.h"

#include <algorithm>

#include "engine/fx/decal.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

namespace {
constexpr std::size_t kMaxCapacity = 4096;
}

DecalPool& DecalPool::of(World& world) {
  if (DecalPool* existing = world.service<DecalPool>()) return *existing;
  return world.addService(std::make_unique<DecalPool>(world));
}

DecalPool::DecalPool(World& world) : world_(world) {
  decals_.reserve(kDefaultCapacity);
}

// The clamp turns 0 into 1 and 10000 into 4096. With placement orders 5, 6 and 7 in use and a new
// capacity of 2, the decal with order 5 goes back.
void DecalPool::setCapacity(std::size_t capacity) {
  capacity_ = std::clamp<std::size_t>(capacity, 1, kMaxCapacity);
  decals_.reserve(capacity_);
  // The newest marks stay; the rest go back to waiting.
  while (inUse() > capacity_) {
    Decal* oldest = nullptr;
    for (const Ref<Decal>& d : decals_)
      if (Decal* decal = d.get(); decal && decal->object().activeSelf())
        if (!oldest || decal->placedOrder_ < oldest->placedOrder_) oldest = decal;
    if (!oldest) break;
    returnDecal(*oldest);
  }
}

std::size_t DecalPool::inUse() const {
  std::size_t n = 0;
  for (const Ref<Decal>& d : decals_)
    if (Decal* decal = d.get(); decal && decal->object().activeSelf()) ++n;
  return n;
}

SceneObject& DecalPool::root() {
  if (SceneObject* r = root_.get()) return *r;
  SceneObject& r = world_.createObject("Decal Pool");
  root_ = Ref<SceneObject>(r);
  return r;
}

Decal* DecalPool::takeFree() {
  // A decal destroyed with its scene leaves an empty entry: drop those first.
  decals_.erase(std::remove_if(decals_.begin(), decals_.end(), [](const Ref<Decal>& d) { return !d; }),
                decals_.end());
  Decal* oldest = nullptr;
  std::size_t inUseCount = 0;
  for (const Ref<Decal>& d : decals_) {
    // Needs no null test, since the empty entries were erased above.
    Decal* decal = d.get();
    if (!decal->object().activeSelf()) return decal;
    ++inUseCount;
    if (!oldest || decal->placedOrder_ < oldest->placedOrder_) oldest = decal;
  }
  if (decals_.size() < capacity_) {
    SceneObject& o = world_.createObject("Decal", &root());
    // Switched off before the component is added, so the decal counts as waiting until place() has
    // given it a host.
    o.setActive(false);
    Decal& decal = o.add<Decal>();
    decals_.push_back(Ref<Decal>(decal));
    return &decal;
  }
  return oldest;
}

Decal* DecalPool::place(SceneObject& host, const glm::vec3& point, const glm::vec3& normal,
                        std::string_view kind, const Color& color, float size) {
  if (!host.activeInHierarchy() || host.markedForDestruction()) return nullptr;
  Decal* decal = takeFree();
  if (!decal) return nullptr;
  const glm::mat4 hostWorld = host.placement().worldMatrix();
  decal->kind.assign(kind);
  decal->color = color;
  decal->size = size;
  decal->spin = 0.f;
  decal->attachedTo = Ref<SceneObject>(host);
  decal->hostPoint = glm::vec3(glm::inverse(hostWorld) * glm::vec4(point, 1.f));
  // World normal into the host's space: the transpose of its linear part undoes the inverse transpose.
  const glm::vec3 local = glm::transpose(glm::mat3(hostWorld)) * normal;
  // Scale changes the length: on a host twice as wide in x, (0.6, 0.8, 0) becomes (1.2, 0.8, 0)
  // before it is normalised, and follow() brings the first direction back.
  const float length = glm::length(local);
  decal->hostNormal = length > 1e-6f ? local / length : glm::vec3(0.f, 0.f, 1.f);
  // The counter runs on across scenes, so a later mark has the higher order.
  decal->placedOrder_ = ++placed_;
  // A reused decal may still be active, so the move to the new host does not wait for onEnable().
  decal->follow();
  decal->object().setActive(true);
  return decal;
}

void DecalPool::returnDecal(Decal& decal) {
  decal.attachedTo.reset();
  decal.object().setActive(false);
}

// Marks already waiting are not counted. returnDecal() leaves the list itself unchanged, so it can
// be called inside the loop.
int DecalPool::returnAllOn(const SceneObject& host) {
  int count = 0;
  for (const Ref<Decal>& d : decals_) {
    Decal* decal = d.get();
    if (!decal || !decal->object().activeSelf()) continue;
    const SceneObject* marked = decal->attachedTo.get();
    if (marked && (marked == &host || marked->isDescendantOf(host))) {
      returnDecal(*decal);
      ++count;
    }
  }
  return count;
}

void DecalPool::lateFrame(World&) {
  // Each mark follows its object by itself; the pool takes back those whose object is gone.
  for (const Ref<Decal>& d : decals_) {
    Decal* decal = d.get();
    if (decal && decal->object().activeSelf() && !decal->attachedTo) returnDecal(*decal);
  }
}

void DecalPool::sceneLoaded(World&) {
  // The pool's objects went with the last scene; the next mark starts a new pool.
  decals_.clear();
  // With the reference empty, root() creates a fresh parent object for the next mark.
  root_.reset();
}

}  // namespace sd
