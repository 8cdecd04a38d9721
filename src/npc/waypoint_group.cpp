/*
 * Treats the direct children of its object as an ordered route and answers questions about its
 * points by 0-based index. The list is gathered at creation, again at start, or on the first query
 * if that comes sooner.
 */
#include "npc/waypoint_group.h"

#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game_state/layers.h"

namespace sd {

SD_REGISTER_COMPONENT(WaypointGroup);

void WaypointGroup::describe(TypeInfo<WaypointGroup>& t) {
  t.field("wayPoints", &WaypointGroup::wayPoints)
      .field("drawWaypoints", &WaypointGroup::drawWaypoints)
      .field("myTransform", &WaypointGroup::myTransform);
}

void WaypointGroup::collectChildren() {
  wayPoints.clear();
  for (const auto& child : object().children()) wayPoints.push_back(Ref<SceneObject>(child.get()));
  myTransform = &object();
  collected_ = true;
}

void WaypointGroup::onCreate() {
  collectChildren();
}

// Gathering again picks up children that were added or removed since creation.
void WaypointGroup::onStart() {
  collectChildren();
}

SceneObject* WaypointGroup::wayPoint(int index) {
  if (!collected_) collectChildren();
  if (index < 0 || index >= count()) return nullptr;
  return wayPoints[static_cast<std::size_t>(index)].get();
}

int WaypointGroup::count() {
  if (!collected_) collectChildren();
  return static_cast<int>(wayPoints.size());
}

int WaypointGroup::indexOf(const SceneObject& waypoint) {
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (wayPoints[static_cast<std::size_t>(i)].get() == &waypoint) return i;
  return -1;
}

// Points that no longer exist are skipped, so the output can be shorter than count() and its
// positions needn't match waypoint indexes.
void WaypointGroup::routePoints(std::vector<glm::vec3>& out) {
  out.clear();
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (const SceneObject* p = wayPoints[static_cast<std::size_t>(i)].get())
      out.push_back(p->placement().position());
}

// Tests the straight line from a point to the next one. The route doesn't wrap: with four points,
// index 3 has no successor and reports false, as does a missing point or physics world.
bool WaypointGroup::legBlocked(int index) {
  const SceneObject* from = wayPoint(index);
  const SceneObject* to = wayPoint(index + 1);
  PhysicsWorld* physics = world().service<PhysicsWorld>();
  if (!from || !to || !physics) return false;
  return physics->lineCast(from->placement().position(), to->placement().position(), layers::AllLayers);
}

}  // namespace sd
