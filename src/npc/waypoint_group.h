#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"

namespace sd {

// A patrol route: the children of the group's object, in child order, taken once when the group
// starts. NPCs read it by 0-based index.
class WaypointGroup : public Component {
 public:
  static void describe(TypeInfo<WaypointGroup>& t);

  std::vector<Ref<SceneObject>> wayPoints;
  bool drawWaypoints = true;
  Ref<SceneObject> myTransform;

  // The waypoint at that 0-based index, or null when out of range or removed. NPCs placed before the
  // group starts read the children already, so the route never depends on start order.
  SceneObject* wayPoint(int index);
  int count();
  // 0-based index of the waypoint in the route, -1 when it is not part of it.
  int indexOf(const SceneObject& waypoint);
  // Positions of the route's waypoints in order (removed ones left out), for the debug view.
  void routePoints(std::vector<glm::vec3>& out);
  // Whether a line cast from waypoint `index` to the next one meets anything (a debug view draws the
  // leg red then, green otherwise). False for the last waypoint and for removed ones.
  bool legBlocked(int index);

  void onCreate() override;
  void onStart() override;

 private:
  void collectChildren();
  bool collected_ = false;
};

}  // namespace sd
