#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace sd {

class NavMeshService;

// Walks a path over the navigation mesh: plans it, says which way to walk each frame, notices arrival
// and being stuck. Positions are the player's feet (metres), times game seconds.
class RouteFollower {
 public:
  // Plans from `from` to `to`. False (and no route) when either end is off the mesh.
  bool plan(const NavMeshService& nav, const glm::vec3& from, const glm::vec3& to);
  void clear();

  bool active() const { return next_ < corners_.size(); }
  // The path reaches its goal's mesh point (not only the mesh's nearest reach to it).
  bool complete() const { return complete_; }
  const glm::vec3& end() const { return end_; }
  const glm::vec3& goal() const { return goal_; }
  // Metres along the path from its start.
  float length() const { return length_; }
  // The corner walked to now, or the end.
  glm::vec3 nextCorner() const { return active() ? corners_[next_] : end_; }

  // The horizontal unit direction to walk from `feet` now, or zero once the end is reached (within
  // `arriveDistance` metres across). Advances past corners as they are reached.
  glm::vec3 steer(const glm::vec3& feet, float arriveDistance = 0.4f);
  // Feeds the body's position while walking; true once it has made less than 0.3 m of headway in the
  // last second (a wall, a prop or an NPC in the way). Reset by plan().
  bool stuck(const glm::vec3& feet, float gameTime);

 private:
  std::vector<glm::vec3> corners_;
  std::size_t next_ = 0;
  bool complete_ = false;
  glm::vec3 end_{0.f}, goal_{0.f};
  float length_ = 0.f;
  glm::vec3 checkPosition_{0.f};
  float checkTime_ = -1.f;
};

}  // namespace sd
