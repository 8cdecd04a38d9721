/*
 * Gathers the collision shapes that a NavStatic governs into flat world-space arrays, then reduces
 * those arrays and the bake settings to one 64-bit key. Both collecting methods empty the arrays
 * and walk the hierarchy depth first, appending triangles, a walkable flag per triangle and, for
 * blocking shapes, a convex volume. The hash reads the arrays in the order they were filled, so it
 * has to run after collecting, and the walk order is part of the key.
 */
#include "engine/nav/nav_bake_input.h"

#include <algorithm>
#include <cstring>

#include "engine/nav/nav_static.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/world.h"

namespace sd {

namespace {

constexpr std::uint64_t kFormatVersion = 1;  // bump when the bake itself changes

// Twice the signed area of the triangle o, a, b in the x-z plane. For (0, 0), (1, 0), (1, 1) it
// gives 1; 0 means the three lie on one line.
float cross2(const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// Convex hull in the x-z plane (monotone chain), counter-clockwise seen from above.
std::vector<glm::vec3> footprintOf(std::vector<glm::vec3> points) {
  // The chain needs points ordered by x, then z. Vertices that differ only in y become neighbours
  // here and are popped below as collinear, so the 8 corners of an upright box leave a footprint
  // of 4.
  std::sort(points.begin(), points.end(),
            [](const glm::vec3& a, const glm::vec3& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  if (points.size() < 3) return points;
  std::vector<glm::vec3> hull(points.size() * 2);
  std::size_t k = 0;
  for (const glm::vec3& p : points) {
    while (k >= 2 && cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Starts at the second-last point because the last one already ends the first chain; `lower`
  // keeps this pass from popping that chain.
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    const glm::vec3& p = points[i];
    while (k >= lower && cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // The second chain ends on the starting point again, so the repeat is cut off. Points all on one
  // line leave 2, which the collector rejects.
  hull.resize(k - 1);
  return hull;
}

// The nearest enabled NavStatic wins, from the object itself upwards. A child can thus opt out of
// a walkable parent with a rule that neither walks nor blocks, while a disabled one is passed
// over.
const NavStatic* deciding(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (const NavStatic* n = p->get<NavStatic>(); n && n->enabled()) return n;
  return nullptr;
}

// `built`: the object is not live yet, so its own active flag stands for its place in the hierarchy (the
// walk never enters an inactive parent).
void collectObject(const SceneObject& o, NavBakeInput& input, std::vector<glm::vec3>& scratch,
                   bool built = false) {
  if (built ? !o.activeSelf() : !o.activeInHierarchy()) return;
  // A body excludes only the shapes on its own object; the children are still visited below.
  if (!o.get<PhysicsBody>()) {
    for (const auto& c : o.components()) {
      const auto* shape = dynamic_cast<const CollisionShape*>(c.get());
      if (!shape || !shape->enabled() || shape->isTrigger) continue;
      const NavStatic* rule = deciding(o);
      if (!rule || (!rule->walkable && !rule->blocks)) continue;
      // The arrays are shared by all shapes, so the counts before appending mark where this
      // shape's part begins.
      const std::size_t firstVertex = input.vertices.size();
      const std::size_t firstTriangle = input.triangles.size() / 3;
      shape->appendWorldTriangles(input.vertices, input.triangles);
      input.walkable.resize(input.triangles.size() / 3, 0);
      std::fill(input.walkable.begin() + static_cast<long>(firstTriangle), input.walkable.end(),
                rule->walkable ? 1 : 0);
      const ShapeKind kind = shape->key().kind;
      // A convex hull would also close the gaps of a concave mesh, so meshes give triangles only.
      // The last test protects scratch.front() from an empty shape.
      if (!rule->blocks || kind == ShapeKind::Mesh || input.vertices.size() == firstVertex) continue;
      scratch.assign(input.vertices.begin() + static_cast<long>(firstVertex), input.vertices.end());
      NavBakeInput::Volume v;
      v.minY = v.maxY = scratch.front().y;
      for (const glm::vec3& p : scratch) {
        v.minY = std::min(v.minY, p.y);
        v.maxY = std::max(v.maxY, p.y);
      }
      v.walkableTop = rule->walkable;
      v.footprint = footprintOf(scratch);
      if (v.footprint.size() >= 3) input.volumes.push_back(std::move(v));
    }
  }
  for (const auto& child : o.children()) collectObject(*child, input, scratch, built);
}

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes, so T must have no padding and hold no pointers; a vector passed here
  // would hash its addresses.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

}  // namespace

void NavBakeInput::collect(World& world, const NavBakeSettings&) {
  vertices.clear();
  triangles.clear();
  walkable.clear();
  volumes.clear();
  std::vector<glm::vec3> scratch;
  world.forEachRoot([&](SceneObject& root) { collectObject(root, *this, scratch); });
}

void NavBakeInput::collectBuilt(const std::vector<std::unique_ptr<SceneObject>>& roots,
                                const NavBakeSettings&) {
  vertices.clear();
  triangles.clear();
  walkable.clear();
  volumes.clear();
  std::vector<glm::vec3> scratch;
  for (const auto& root : roots) collectObject(*root, *this, scratch, true);
}

// NavMeshService::bake finds cached meshes by this value: a new setting that affects the bake must
// be added here, or a mesh baked with the old value would be reused.
std::uint64_t NavBakeInput::hash(const NavBakeSettings& s) const {
  Fnv f;
  f.value(kFormatVersion);
  for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                  s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError,
                  s.minIslandArea})
    f.value(v);
  for (int v : {s.minRegionArea, s.mergeRegionArea, s.maxVertsPerPoly}) f.value(v);
  // Counts go in ahead of their data so that bytes cannot shift unnoticed from one array to the
  // next. The walkable flags need no count, being one per triangle.
  f.value(vertices.size());
  f.bytes(vertices.data(), vertices.size() * sizeof(glm::vec3));
  f.value(triangles.size());
  f.bytes(triangles.data(), triangles.size() * sizeof(int));
  f.bytes(walkable.data(), walkable.size());
  f.value(volumes.size());
  for (const Volume& v : volumes) {
    f.value(v.footprint.size());
    f.bytes(v.footprint.data(), v.footprint.size() * sizeof(glm::vec3));
    f.value(v.minY);
    f.value(v.maxY);
    f.value(v.walkableTop);
  }
  return f.h;
}

}  // namespace sd
