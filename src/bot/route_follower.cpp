/*
 * Turns a planned path into a walking direction for each frame. plan() stores the corners, steer()
 * moves next_ along them, and the route stops being active once next_ passes the last corner. A
 * new plan or clear() also restarts the stuck check.
 */
#include "bot/route_follower.h"

#include "engine/nav/nav_mesh_service.h"

namespace sd {

namespace {
float across(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 d(b.x - a.x, b.z - a.z);
  return glm::length(d);
}
}  // namespace

bool RouteFollower::plan(const NavMeshService& nav, const glm::vec3& from, const glm::vec3& to) {
  goal_ = to;
  checkTime_ = -1.f;
  // A path that stops short of the goal is accepted; complete() tells the caller.
  if (!nav.findPath(from, to, corners_, complete_) || corners_.empty()) {
    clear();
    return false;
  }
  end_ = corners_.back();
  length_ = 0.f;
  for (std::size_t i = 1; i < corners_.size(); ++i) length_ += glm::distance(corners_[i - 1], corners_[i]);
  // The first corner is where the walk starts.
  next_ = corners_.size() > 1 ? 1 : 0;
  return true;
}

void RouteFollower::clear() {
  corners_.clear();
  next_ = 0;
  complete_ = false;
  length_ = 0.f;
  checkTime_ = -1.f;
}

glm::vec3 RouteFollower::steer(const glm::vec3& feet, float arriveDistance) {
  // A loop, so several close corners can be passed in one call.
  while (next_ < corners_.size()) {
    const bool last = next_ + 1 == corners_.size();
    const float reach = last ? arriveDistance : 0.35f;
    if (across(feet, corners_[next_]) > reach) break;
    ++next_;
  }
  if (!active()) return glm::vec3(0.f);
  glm::vec3 d = corners_[next_] - feet;
  d.y = 0.f;
  const float n = glm::length(d);
  return n > 1e-4f ? d / n : glm::vec3(0.f);
}

bool RouteFollower::stuck(const glm::vec3& feet, float gameTime) {
  // The first call, or a clock that ran backwards, only sets the baseline.
  if (checkTime_ < 0.f || gameTime < checkTime_) {
    checkTime_ = gameTime;
    checkPosition_ = feet;
    return false;
  }
  if (gameTime - checkTime_ < 1.f) return false;
  const bool noHeadway = across(feet, checkPosition_) < 0.3f;
  checkTime_ = gameTime;
  checkPosition_ = feet;
  return noHeadway;
}

}  // namespace sd
