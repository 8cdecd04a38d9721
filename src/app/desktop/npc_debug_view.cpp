/*
 * Rebuilds the NPC debug shapes from the live world on each call to collect, first for the enabled
 * AIs and then for the enabled waypoint groups that ask to be drawn. The member vectors and the
 * string are scratch space reused between calls; points_ serves both path corners and route
 * points, so its content lasts only until the next NPC or route.
 */
#include "app/desktop/npc_debug_view.h"

#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/layers.h"
#include "npc/ai.h"
#include "npc/waypoint_group.h"

namespace sd {

void NpcDebugView::collect(World& world, DebugDraw& draw) {
  draw.clear();
  npcs_.clear();
  world.findAllComponents<AI>(npcs_);
  for (const AI* ai : npcs_)
    if (ai->enabled()) addNpc(*ai, draw);
  routes_.clear();
  world.findAllComponents<WaypointGroup>(routes_);
  for (WaypointGroup* group : routes_)
    if (group->enabled() && group->drawWaypoints) addRoute(world, *group, draw);
}

void NpcDebugView::addNpc(const AI& ai, DebugDraw& draw) {
  const Placement& p = ai.object().placement();
  const glm::vec3 feet = p.position();
  const float upLength = glm::length(ai.upVec);
  // A near-zero up vector cannot be normalised without dividing by almost nothing, so world up
  // takes its place.
  const glm::vec3 up = upLength > 1e-6f ? ai.upVec / upLength : glm::vec3(0, 1, 0);
  const glm::vec3 eye = feet + up * ai.eyeHeight;
  draw.wireSphere(feet, 0.2f, kYellow);
  draw.wireSphere(eye, 0.2f, kRed);
  draw.wireSphere(feet + p.forward() * 0.6f + up * ai.eyeHeight, 0.2f, kGreen);

  const AI::SightLine& sight = ai.lastSightLine();
  if (sight.valid) {
    const Color& c = sight.blocked ? kRed : kGreen;
    draw.line(sight.from, sight.to, c);
    draw.wireSphere(sight.to, 0.2f, c);
  }
  // The target's eye is raised along this NPC's own up vector, not the target's.
  if (const SceneObject* target = ai.target.get())
    draw.line(eye, target->placement().position() + up * ai.targetEyeHeight, kYellow);

  ai.pathCorners(points_);
  // The path is drawn as a chain starting at the feet: corners A and B give feet to A, then A to
  // B. With no corners nothing is drawn.
  glm::vec3 from = feet;
  for (const glm::vec3& corner : points_) {
    draw.line(from, corner, kPath);
    from = corner;
  }

  // An empty routine name gets a placeholder, so the label always has a first line; the reason
  // adds a second only when there is one.
  text_.assign(*ai.currentRoutine() ? ai.currentRoutine() : "(not placed)");
  if (*ai.lastReason()) {
    text_ += '\n';
    text_ += ai.lastReason();
  }
  draw.label(eye + up * 0.8f, text_, kLabel);
}

void NpcDebugView::addRoute(World& world, WaypointGroup& group, DebugDraw& draw) {
  group.routePoints(points_);
  PhysicsWorld* physics = world.service<PhysicsWorld>();
  for (std::size_t i = 0; i < points_.size(); ++i) {
    draw.wireSphere(points_[i], 0.3f, kGreen);
    if (i + 1 < points_.size()) {
      // Without a physics service nothing can be tested, and the leg is drawn as clear. The last
      // point starts no leg, so routes are not closed into a loop.
      const bool blocked = physics && physics->lineCast(points_[i], points_[i + 1], layers::AllLayers);
      draw.line(points_[i], points_[i + 1], blocked ? kRed : kGreen);
    }
  }
}

}  // namespace sd
