#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/service.h"
#include "engine/type_registry.h"

namespace sd {

class Decal;
class SceneObject;
class World;

// The marks left on surfaces, from a fixed number of pooled objects under the scene's "Decal Pool"
// object. A new mark takes a free decal, or the oldest one once all are in use, so a long firefight
// keeps a bounded number of marks and allocates nothing once the pool is full. Marks return to the pool
// when what they mark is destroyed. The pool starts empty in every scene.
// Installs itself on first use:  DecalPool::of(world).place(...)
class DecalPool : public Service {
 public:
  static DecalPool& of(World& world);
  static constexpr std::size_t kDefaultCapacity = 128;

  explicit DecalPool(World& world);

  std::size_t capacity() const { return capacity_; }
  // Decals in use beyond the new capacity go back at once. [Limit: 1 to 4096]
  void setCapacity(std::size_t capacity);
  // Decals made so far in this scene, in use or waiting.
  std::size_t pooled() const { return decals_.size(); }
  std::size_t inUse() const;

  // Leaves a mark on `host` at a world point, facing along the surface's outward world normal. The
  // returned decal's object is active; null when the host is not part of the running scene.
  Decal* place(SceneObject& host, const glm::vec3& point, const glm::vec3& normal, std::string_view kind,
               const Color& color, float size);
  // Takes back every mark on the object and its children (a pickup about to be destroyed).
  // Returns how many came back.
  int returnAllOn(const SceneObject& host);
  void returnDecal(Decal& decal);

  void lateFrame(World& world) override;
  void sceneLoaded(World& world) override;

 private:
  Decal* takeFree();
  SceneObject& root();

  World& world_;
  std::size_t capacity_ = kDefaultCapacity;
  Ref<SceneObject> root_;
  std::vector<Ref<Decal>> decals_;
  std::uint64_t placed_ = 0;
};

}  // namespace sd
