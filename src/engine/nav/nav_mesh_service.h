#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/nav_bake_settings.h"
#include "engine/service.h"

namespace sd {

class NavAgent;
struct NavBakeInput;
class World;

// The navigation of a world on Recast/Detour: a mesh baked from the NavStatic geometry of the scene when
// it loads (or on bakeNow), cached on disk by a hash of that geometry, and a crowd of NavAgents that
// move once per frame in scaled game time, after the late frame hooks.
class NavMeshService : public Service {
 public:
  NavMeshService();
  ~NavMeshService() override;
  NavMeshService(const NavMeshService&) = delete;
  NavMeshService& operator=(const NavMeshService&) = delete;

  // The world's navigation, added when missing.
  static NavMeshService& install(World& world);

  NavBakeSettings settings;
  // Where baked meshes are kept; empty keeps none. Default: NavMeshCache::defaultFolder().
  void setCacheFolder(std::filesystem::path folder);
  const std::filesystem::path& cacheFolder() const;

  // Bakes from the world's current scene (or takes the cached result). False, with a warning in the log,
  // when nothing walkable came out; agents are then off the mesh.
  bool bakeNow();
  bool hasNavMesh() const;
  bool lastBakeFromCache() const;
  // The mesh point nearest to `point` within maxDistance; false when there is none.
  bool samplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const;
  // A walkable way between the mesh points nearest `from` and `to` (each looked for within 2 m across and
  // 4 m up or down, as for an agent's destination): its corners in order, the start first and the path's
  // end last (at most 64). `complete` tells whether the path ends at `to`'s mesh point or stops short
  // of it, where the mesh no longer leads on. False, with `corners` empty, when either end is off the
  // mesh or there is no mesh. `corners` is cleared first; it allocates nothing once it has grown.
  bool findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                bool& complete) const;
  std::size_t agentCount() const;
  // Moves every agent by this many game seconds (lateFrame does it with the frame time).
  void update(float seconds);

  // --- Service ---
  void sceneBuilt(World& world, const std::vector<std::unique_ptr<SceneObject>>& roots) override;
  void sceneLoaded(World& world) override;
  void lateFrame(World& world) override;

  // --- used by NavAgent ---
  bool addAgent(NavAgent& agent);
  void removeAgent(NavAgent& agent);
  bool requestMove(NavAgent& agent);
  void stopMove(NavAgent& agent);
  bool warpAgent(NavAgent& agent, const glm::vec3& position);
  bool agentHasPath(const NavAgent& agent) const;
  float agentRemainingDistance(const NavAgent& agent) const;
  glm::vec3 agentVelocity(const NavAgent& agent) const;
  void agentCorners(const NavAgent& agent, std::vector<glm::vec3>& out) const;

  struct Impl;

 private:
  bool bake(const NavBakeInput& input);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd
