#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/debug_draw.h"

namespace sd {

class AI;
class WaypointGroup;
class World;

// What the desktop's debug view (F3) shows of the NPCs: above each NPC's head its current routine and the
// reason of its last decision; a yellow ball at its feet and a red one at its eye; its last sight test as
// a line, red when something blocked it and green when clear, with a ball where it ended; a yellow line
// to its target; a green ball ahead of its eye (where it faces); the corners of its path in blue. Every
// waypoint route shows a green ball at each waypoint, joined in order by lines red where something stands
// between two waypoints and green where the way is clear.
class NpcDebugView {
 public:
  static constexpr Color kYellow{1.f, 0.92f, 0.016f, 1.f};
  static constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
  static constexpr Color kGreen{0.f, 1.f, 0.f, 1.f};
  static constexpr Color kPath{0.25f, 0.7f, 1.f, 1.f};
  static constexpr Color kLabel{1.f, 1.f, 1.f, 1.f};

  // Clears `draw` and fills it with this frame's view of the world.
  void collect(World& world, DebugDraw& draw);

 private:
  void addNpc(const AI& ai, DebugDraw& draw);
  void addRoute(World& world, WaypointGroup& group, DebugDraw& draw);

  std::vector<AI*> npcs_;
  std::vector<WaypointGroup*> routes_;
  std::vector<glm::vec3> points_;
  std::string text_;
};

}  // namespace sd
