#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/nav_bake_settings.h"

namespace sd {

class SceneObject;
class World;

// The static geometry of a scene as the navigation bake sees it, in world space.
struct NavBakeInput {
  // A volume agents stay out of: a convex footprint in the x-z plane between two heights.
  struct Volume {
    std::vector<glm::vec3> footprint;  // convex, y ignored
    float minY = 0, maxY = 0;
    bool walkableTop = false;  // the top stays ground; only what lies below it is kept out
  };

  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;           // three vertex indices each
  std::vector<unsigned char> walkable;  // per triangle: 1 = may be ground
  std::vector<Volume> volumes;

  bool empty() const { return triangles.empty(); }
  // Collects the NavStatic geometry of every active object of the world.
  void collect(World& world, const NavBakeSettings& settings);
  // The same from a scene's built roots before they are live: an object counts when it and its parents
  // are active in themselves.
  void collectBuilt(const std::vector<std::unique_ptr<SceneObject>>& roots, const NavBakeSettings& settings);
  // Identifies the input together with the settings: equal hashes mean the same bake result.
  std::uint64_t hash(const NavBakeSettings& settings) const;
};

}  // namespace sd
