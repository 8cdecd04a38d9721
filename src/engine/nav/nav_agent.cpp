/*
 * Keeps an agent's destination and request flags, and leaves the path and movement work to the
 * world's NavMeshService. Enabling tries to join that service; disabling and destruction leave it
 * through nav_. While nav_ is null, the path queries answer with false, zero or an empty list.
 */
#include "engine/nav/nav_agent.h"

#include "engine/nav/nav_mesh_service.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(NavAgent);

void NavAgent::describe(TypeInfo<NavAgent>& t) {
  t.field("speed", &NavAgent::speed)
      .field("acceleration", &NavAgent::acceleration)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("radius", &NavAgent::radius)
      .field("height", &NavAgent::height)
      .field("isStopped", &NavAgent::isStopped)
      .field("updateRotation", &NavAgent::updateRotation)
      .op("stop", &NavAgent::stop)
      .op("resume", &NavAgent::resume);
}

NavAgent::~NavAgent() {
  if (nav_) nav_->removeAgent(*this);
}

void NavAgent::onEnable() {
  if (auto* nav = world().service<NavMeshService>()) nav->addAgent(*this);
}

void NavAgent::onDisable() {
  if (nav_) nav_->removeAgent(*this);
}

void NavAgent::onDestroy() {
  if (nav_) nav_->removeAgent(*this);
}

// More than a query: it calls addAgent, so asking can put the agent on the mesh.
bool NavAgent::isOnNavMesh() {
  if (!isActiveAndEnabled()) return false;
  NavMeshService* nav = nav_ ? nav_ : world().service<NavMeshService>();
  return nav && nav->addAgent(*this);
}

bool NavAgent::setDestination(const glm::vec3& point) {
  // Recorded before the mesh check, so the destination is kept when the agent is off the mesh.
  destination_ = point;
  hasDestination_ = true;
  arrived_ = false;
  requestNeeded_ = true;
  if (!isOnNavMesh()) return false;
  // nav_ is used unchecked, which relies on a successful addAgent having set it.
  return nav_->requestMove(*this);
}

bool NavAgent::hasPath() const {
  return nav_ && nav_->agentHasPath(*this);
}

bool NavAgent::pathPending() const {
  // An unsent request does not count while the agent is stopped, but one already handed over does.
  return crowdIndex_ >= 0 && ((requestNeeded_ && !isStopped) || pending_);
}

float NavAgent::remainingDistance() const {
  return nav_ ? nav_->agentRemainingDistance(*this) : 0.f;
}

void NavAgent::pathCorners(std::vector<glm::vec3>& out) const {
  out.clear();
  if (nav_) nav_->agentCorners(*this, out);
}

glm::vec3 NavAgent::velocity() const {
  return nav_ ? nav_->agentVelocity(*this) : glm::vec3(0.f);
}

void NavAgent::resetPath() {
  hasDestination_ = false;
  requestNeeded_ = false;
  pending_ = false;
  pathValid_ = false;
  arrived_ = false;
  if (nav_) nav_->stopMove(*this);
}

bool NavAgent::warp(const glm::vec3& position) {
  if (!isActiveAndEnabled()) return false;
  // Falls back to the world's service, so an agent that has not joined yet can still be warped.
  NavMeshService* nav = nav_ ? nav_ : world().service<NavMeshService>();
  return nav && nav->warpAgent(*this, position);
}

}  // namespace sd
