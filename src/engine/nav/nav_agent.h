#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class NavMeshService;

// Moves its object over the navigation mesh towards a destination, steering round other agents. The
// agent owns its object's position while it is on the mesh (moving the object by hand places the agent
// there) and, with updateRotation, turns it to face where it goes. Units: metres, seconds, degrees.
//
// An agent is on the mesh when the mesh lies within 0.5 m across and 1 m up or down of its object when
// it is enabled (or when asked, if the mesh came later); it is then put onto the mesh. Off the mesh it
// does nothing; asking again after the object moved tries again. An agent whose object is moved off the
// mesh by hand is off it from that moment. Near the end of a path the agent slows down so that it can
// stop there at its acceleration.
class NavAgent : public Component {
 public:
  static void describe(TypeInfo<NavAgent>& t);
  ~NavAgent() override;

  float speed = 3.5f;          // top speed
  float acceleration = 8.f;    // how fast it gets to speed, and brakes when stopped
  float angularSpeed = 120.f;  // turning, degrees per second
  float stoppingDistance = 0.f;
  float radius = 0.5f;  // for steering round other agents
  float height = 2.f;
  bool isStopped = false;  // stopped agents brake and keep their destination; clearing it resumes
  bool updateRotation = true;

  bool isOnNavMesh();
  // Asks for a path to the nearest mesh point within 2 m across and 4 m up or down of `point`. False
  // when that point is off the mesh or the agent is; the destination is kept either way.
  bool setDestination(const glm::vec3& point);
  const glm::vec3& destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // A path is known and the agent has not arrived yet (within stoppingDistance, or at the end). A path
  // that ends short of an unreachable destination counts.
  bool hasPath() const;
  bool pathPending() const;
  // Along the path's next corners, then straight on; 0 without a path.
  float remainingDistance() const;
  glm::vec3 velocity() const;
  // The way ahead for a debug view: the agent's position, its next path corners, then the path's end
  // when the corners stop short of it. `out` is cleared first; empty without a destination.
  void pathCorners(std::vector<glm::vec3>& out) const;
  void stop() { isStopped = true; }
  void resume() { isStopped = false; }
  // Forgets the destination and the path.
  void resetPath();
  // Places the agent at the mesh point nearest to `position` (same limits as being on the mesh).
  bool warp(const glm::vec3& position);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class NavMeshService;
  NavMeshService* nav_ = nullptr;
  int crowdIndex_ = -1;
  glm::vec3 destination_{0.f};
  bool hasDestination_ = false;
  bool requestNeeded_ = false;  // a destination not yet handed to the crowd
  bool pending_ = false;        // handed over, path not resolved yet
  bool pathValid_ = false;
  bool arrived_ = false;
  bool targetOffMesh_ = false;
  // State handed to the crowd, to notice changes of the fields.
  bool appliedStopped_ = false;
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  glm::vec3 writtenPosition_{0.f};
};

}  // namespace sd
