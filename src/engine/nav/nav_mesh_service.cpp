#include "engine/nav/nav_mesh_service.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake_input.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_static.h"
#include "engine/world.h"

namespace sd {

namespace {

// How far an agent may be from the mesh and still be put onto it (half sizes of the search box).
constexpr float kOnMeshAcross = 0.5f;
constexpr float kOnMeshUpDown = 1.0f;
// How far a destination is searched for on the mesh.
constexpr float kTargetAcross = 2.f;
constexpr float kTargetUpDown = 4.f;
// An agent this close to the end of its path has arrived.
constexpr float kArrivalDistance = 0.05f;
// Moving an agent's object farther than this by hand places the agent anew.
constexpr float kTeleportDistance = 1e-3f;
constexpr int kInitialCrowdCapacity = 64;
// The crowd files agents in a grid of cells three times this radius (6 m), and a neighbour query
// walks the cells under a square twice the query range (12 agent radii) a side, keeping the first 32
// agents it meets. Cells sized for our 0.3 m agents scan fewer agents out of range in a crowd of 200,
// but where 1,000 press together they find more of the agents near by and cost more on the whole; the
// 6 m cells are kept for the crowd as it behaves today.
constexpr float kMaxAgentRadius = 2.f;
constexpr int kQueryNodes = 4096;

const float* ptr(const glm::vec3& v) {
  return &v.x;
}

glm::vec3 vec(const float* v) {
  return {v[0], v[1], v[2]};
}

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

float moveTowardsAngle(float current, float target, float maxStep) {
  float delta = std::remainder(target - current, glm::two_pi<float>());
  if (std::abs(delta) <= maxStep) return target;
  return current + (delta > 0 ? maxStep : -maxStep);
}

}  // namespace

struct NavMeshService::Impl {
  World* world = nullptr;
  NavMeshCache cache;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int crowdCapacity = 0;
  dtQueryFilter filter;
  bool fromCache = false;
  bool bakedAtBuild = false;         // this scene load's mesh was baked before its objects went live
  std::vector<NavAgent*> agents;     // enabled agents, in the order they came
  std::vector<NavAgent*> slotOwner;  // crowd slot -> agent

  Impl() {
    filter.setIncludeFlags(NavMeshBuilder::kWalkFlag);
    filter.setExcludeFlags(0);
  }
  ~Impl() { freeMesh(); }

  void freeMesh() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    crowdCapacity = 0;
    slotOwner.clear();
  }

  bool loadMesh(const std::vector<unsigned char>& data) {
    freeMesh();
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data.data(), data.size());
    mesh = dtAllocNavMesh();
    // The mesh owns the copy only once the tile was added; a rejected tile stays ours to free.
    if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
      dtFree(copy);
      freeMesh();
      return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
      freeMesh();
      return false;
    }
    return makeCrowd(std::max<int>(kInitialCrowdCapacity, static_cast<int>(agents.size()) * 2));
  }

  bool makeCrowd(int capacity) {
    if (crowd) dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, kMaxAgentRadius, mesh)) {
      if (crowd) dtFreeCrowd(crowd);
      crowd = nullptr;
      crowdCapacity = 0;
      return false;
    }
    crowdCapacity = capacity;
    slotOwner.assign(capacity, nullptr);
    // "Medium" avoidance: most of the quality of the default for a fraction of its cost.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    dtQueryFilter* crowdFilter = crowd->getEditableFilter(0);
    crowdFilter->setIncludeFlags(NavMeshBuilder::kWalkFlag);
    crowdFilter->setExcludeFlags(0);
    return true;
  }

  static dtCrowdAgentParams paramsFor(NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.f;
    p.queryFilterType = 0;
    p.userData = &a;
    return p;
  }

  static void noteApplied(NavAgent& a) {
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
  }

  bool nearestOnMesh(const glm::vec3& p, float across, float upDown, glm::vec3& out, dtPolyRef& ref) const {
    ref = 0;
    if (!query) return false;
    const float extents[3] = {across, upDown, across};
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(ptr(p), extents, &filter, &ref, nearest)) || !ref) return false;
    out = vec(nearest);
    // The nearest point of a polygon touching the search box may lie just outside it.
    return horizontalDistance(out, p) <= across + 1e-4f && std::abs(out.y - p.y) <= upDown + 1e-4f;
  }

  // Puts a registered agent into the crowd where its object stands, if the mesh is near enough.
  bool join(NavAgent& a) {
    if (a.crowdIndex_ >= 0) return true;
    if (!crowd) return false;
    glm::vec3 onMesh;
    dtPolyRef ref;
    if (!nearestOnMesh(a.object().placement().position(), kOnMeshAcross, kOnMeshUpDown, onMesh, ref))
      return false;
    const dtCrowdAgentParams params = paramsFor(a);
    int index = crowd->addAgent(ptr(onMesh), &params);
    if (index < 0) {
      growCrowd();
      index = crowd ? crowd->addAgent(ptr(onMesh), &params) : -1;
      if (index < 0) return false;
    }
    slotOwner[index] = &a;
    a.crowdIndex_ = index;
    a.appliedStopped_ = a.isStopped;
    a.pending_ = false;
    a.pathValid_ = false;
    noteApplied(a);
    a.object().placement().setPosition(onMesh);
    a.writtenPosition_ = a.object().placement().position();
    if (a.hasDestination_ && !a.arrived_) {
      a.requestNeeded_ = true;
      handOver(a);
    }
    return true;
  }

  void leave(NavAgent& a) {
    if (a.crowdIndex_ < 0) return;
    if (crowd) crowd->removeAgent(a.crowdIndex_);
    if (a.crowdIndex_ < static_cast<int>(slotOwner.size())) slotOwner[a.crowdIndex_] = nullptr;
    a.crowdIndex_ = -1;
    a.pending_ = false;
    a.pathValid_ = false;
    if (a.hasDestination_ && !a.arrived_) a.requestNeeded_ = true;
  }

  // The crowd has a fixed number of slots: a larger one takes every agent over where it stands.
  void growCrowd() {
    std::vector<NavAgent*> members;
    std::vector<glm::vec3> positions;
    for (NavAgent* a : agents)
      if (a->crowdIndex_ >= 0) {
        members.push_back(a);
        positions.push_back(vec(crowd->getAgent(a->crowdIndex_)->npos));
        a->crowdIndex_ = -1;
      }
    if (!makeCrowd(std::max(crowdCapacity, kInitialCrowdCapacity) * 2)) return;
    for (std::size_t i = 0; i < members.size(); ++i) {
      NavAgent& a = *members[i];
      const dtCrowdAgentParams params = paramsFor(a);
      const int index = crowd->addAgent(ptr(positions[i]), &params);
      if (index < 0) continue;
      slotOwner[index] = &a;
      a.crowdIndex_ = index;
      a.pending_ = false;
      if (a.hasDestination_ && !a.arrived_) a.requestNeeded_ = true;
    }
  }

  // Hands a waiting destination to the crowd (not while stopped). False when it is off the mesh.
  bool handOver(NavAgent& a) {
    glm::vec3 target;
    dtPolyRef ref;
    const bool onMesh = nearestOnMesh(a.destination_, kTargetAcross, kTargetUpDown, target, ref);
    a.targetOffMesh_ = !onMesh;
    if (a.isStopped) return onMesh;
    a.requestNeeded_ = false;
    if (!onMesh) {
      crowd->resetMoveTarget(a.crowdIndex_);
      a.pending_ = false;
      a.pathValid_ = false;
      return false;
    }
    crowd->requestMoveTarget(a.crowdIndex_, ref, ptr(target));
    a.pending_ = true;
    return true;
  }

  const dtCrowdAgent* crowdAgent(const NavAgent& a) const {
    return crowd && a.crowdIndex_ >= 0 ? crowd->getAgent(a.crowdIndex_) : nullptr;
  }

  float remaining(const NavAgent& a) const {
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag || !a.hasDestination_) return 0.f;
    const glm::vec3 position = vec(ag->npos);
    if (a.requestNeeded_ || a.pending_ || a.targetOffMesh_) return glm::distance(position, a.destination_);
    float sum = 0;
    glm::vec3 previous = position;
    for (int i = 0; i < ag->ncorners; ++i) {
      const glm::vec3 corner = vec(&ag->cornerVerts[i * 3]);
      sum += glm::distance(previous, corner);
      previous = corner;
    }
    const bool endReached = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endReached) sum += glm::distance(previous, vec(ag->corridor.getTarget()));
    return sum;
  }

  // The agent's next corners along its path, then the end of the path when the corners stop short.
  void corners(const NavAgent& a, std::vector<glm::vec3>& out) const {
    out.clear();
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag || !a.hasDestination_) return;
    out.push_back(vec(ag->npos));
    if (a.requestNeeded_ || a.pending_ || a.targetOffMesh_) {
      out.push_back(a.destination_);
      return;
    }
    for (int i = 0; i < ag->ncorners; ++i) out.push_back(vec(&ag->cornerVerts[i * 3]));
    const bool endReached = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endReached) out.push_back(vec(ag->corridor.getTarget()));
  }

  // An agent whose object was moved by hand goes there, or off the mesh. False when it is off.
  bool followPlacement(NavAgent& a) {
    if (a.crowdIndex_ < 0) return false;
    const glm::vec3 position = a.object().placement().position();
    if (glm::distance(position, a.writtenPosition_) <= kTeleportDistance) return true;
    leave(a);
    return join(a);
  }

  void beforeUpdate(NavAgent& a) {
    if (a.speed != a.appliedSpeed_ || a.acceleration != a.appliedAcceleration_ ||
        a.radius != a.appliedRadius_ || a.height != a.appliedHeight_) {
      const dtCrowdAgentParams params = paramsFor(a);
      crowd->updateAgentParameters(a.crowdIndex_, &params);
      noteApplied(a);
    }
    if (!followPlacement(a)) return;
    if (a.isStopped != a.appliedStopped_) {
      a.appliedStopped_ = a.isStopped;
      if (a.isStopped) {
        crowd->resetMoveTarget(a.crowdIndex_);
        if (a.pending_) a.requestNeeded_ = true;
        a.pending_ = false;
      } else if (a.hasDestination_ && !a.arrived_) {
        a.requestNeeded_ = true;
      }
    }
    if (a.requestNeeded_ && !a.isStopped) handOver(a);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (!ag) return;
    limitSpeedForBraking(a, *ag);
    shortcutOnlyBentPaths(*ag);
  }

  // Every frame the crowd casts a ray along the mesh from each agent towards the corner after its next
  // one, to cut its path short where that corner is in sight. When the next corner is the end of the
  // path the way is straight already: the ray can only cross the polygons the path holds. The corners
  // are those of the last frame; a path that bends anew is shortcut from the frame after.
  static void shortcutOnlyBentPaths(dtCrowdAgent& ag) {
    const bool straight = ag.ncorners == 1 && (ag.cornerFlags[0] & DT_STRAIGHTPATH_END);
    if (straight)
      ag.params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
    else
      ag.params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  }

  // The crowd only slows an agent down within two radii of the end of its path, which an agent of low
  // acceleration cannot do: it would shoot past and stop wherever its brakes got it. Capping the speed
  // so that the agent can brake at its acceleration makes it arrive at the crowd's slowing-down zone at
  // a speed the zone can take (v0², over 2 r, is the zone's deceleration at its edge).
  void limitSpeedForBraking(const NavAgent& a, dtCrowdAgent& ag) {
    float top = std::max(a.speed, 0.f);
    const bool following = a.pathValid_ && !a.pending_ && !a.requestNeeded_ && !a.isStopped && !a.arrived_;
    const bool endInSight = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (following && endInSight && a.acceleration > 0.f) {
      const float zone = 2.f * ag.params.radius;
      const float zoneSpeed = std::sqrt(zone * a.acceleration);
      const float beyondZone = std::max(remaining(a) - std::max(a.stoppingDistance, 0.f) - zone, 0.f);
      top = std::min(top, std::sqrt(zoneSpeed * zoneSpeed + 2.f * a.acceleration * beyondZone));
    }
    ag.params.maxSpeed = top;
  }

  void afterUpdate(NavAgent& a, float seconds) {
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag) return;
    if (a.pending_) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        a.pending_ = false;
        a.pathValid_ = ag->corridor.getPathCount() > 0;
      } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.pending_ = false;
        a.pathValid_ = false;
      }
    }
    Placement& placement = a.object().placement();
    // Position and turn in one change: each change walks the agent's whole model.
    const glm::vec2 flat(ag->vel[0], ag->vel[2]);
    if (a.updateRotation && glm::length(flat) > 0.05f) {
      const glm::vec3 forward = placement.forward();
      const float current = std::atan2(forward.x, forward.z);
      const float wanted = std::atan2(flat.x, flat.y);
      const float yaw =
          moveTowardsAngle(current, wanted, glm::radians(std::max(a.angularSpeed, 0.f)) * seconds);
      placement.setPose(vec(ag->npos), glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    } else {
      placement.setPosition(vec(ag->npos));
    }
    a.writtenPosition_ = placement.position();
    if (a.pathValid_ && !a.pending_ && !a.requestNeeded_ && !a.isStopped && !a.arrived_) {
      const bool atEnd = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
      if (atEnd && remaining(a) <= std::max(a.stoppingDistance, kArrivalDistance)) {
        a.arrived_ = true;
        a.pathValid_ = false;
        crowd->resetMoveTarget(a.crowdIndex_);
      }
    }
  }
};

// --- NavMeshService --------------------------------------------------------------------------------------

NavMeshService::NavMeshService() : impl_(std::make_unique<Impl>()) {}

NavMeshService::~NavMeshService() {
  for (NavAgent* a : impl_->agents) {
    a->nav_ = nullptr;
    a->crowdIndex_ = -1;
  }
}

NavMeshService& NavMeshService::install(World& world) {
  NavMeshService* nav = world.service<NavMeshService>();
  if (!nav) nav = &world.addService(std::make_unique<NavMeshService>());
  nav->impl_->world = &world;
  std::vector<NavAgent*> agents;
  world.findAllComponents<NavAgent>(agents);
  for (NavAgent* a : agents)
    if (a->isActiveAndEnabled()) nav->addAgent(*a);
  return *nav;
}

void NavMeshService::setCacheFolder(std::filesystem::path folder) {
  impl_->cache.setFolder(std::move(folder));
}

const std::filesystem::path& NavMeshService::cacheFolder() const {
  return impl_->cache.folder();
}

bool NavMeshService::hasNavMesh() const {
  return impl_->crowd != nullptr;
}

bool NavMeshService::lastBakeFromCache() const {
  return impl_->fromCache;
}

std::size_t NavMeshService::agentCount() const {
  return impl_->agents.size();
}

bool NavMeshService::bakeNow() {
  if (!impl_->world) return false;
  NavBakeInput input;
  input.collect(*impl_->world, settings);
  return bake(input);
}

bool NavMeshService::bake(const NavBakeInput& input) {
  Impl& m = *impl_;
  for (NavAgent* a : m.agents) m.leave(*a);
  m.freeMesh();
  m.fromCache = false;
  if (!m.world) return false;
  Log& log = m.world->log();
  const std::string& scene = m.world->activeSceneName();

  const std::uint64_t hash = input.hash(settings);
  std::vector<unsigned char> data;
  std::string problem;
  bool loaded = false;
  if (m.cache.load(hash, data, problem) && m.loadMesh(data)) {
    loaded = true;
    m.fromCache = true;
  } else if (!problem.empty()) {
    log.warningf("Navigation: {}; baking it again.", problem);
  }
  if (!loaded) {
    if (!NavMeshBuilder::build(input, settings, data, problem)) {
      log.warningf("Navigation mesh of scene '{}' was not baked: {}.", scene, problem);
      return false;
    }
    if (!m.loadMesh(data)) {
      log.warningf("Navigation mesh of scene '{}' could not be loaded after baking.", scene);
      return false;
    }
    if (!m.cache.store(hash, data, problem)) log.warningf("Navigation: {}.", problem);
  }
  for (std::size_t i = 0; i < m.agents.size(); ++i) m.join(*m.agents[i]);
  return true;
}

bool NavMeshService::samplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const {
  if (!impl_->query || !(maxDistance > 0.f)) return false;
  glm::vec3 nearest;
  dtPolyRef ref;
  if (!impl_->nearestOnMesh(point, maxDistance, maxDistance, nearest, ref)) return false;
  if (glm::distance(nearest, point) > maxDistance) return false;
  out = nearest;
  return true;
}

bool NavMeshService::findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                              bool& complete) const {
  corners.clear();
  complete = false;
  const Impl& m = *impl_;
  if (!m.query) return false;
  constexpr float kAcross = 2.f, kUpDown = 4.f;
  glm::vec3 start, end;
  dtPolyRef startRef, endRef;
  if (!m.nearestOnMesh(from, kAcross, kUpDown, start, startRef) ||
      !m.nearestOnMesh(to, kAcross, kUpDown, end, endRef))
    return false;
  constexpr int kMaxPolys = 256, kMaxCorners = 64;
  std::array<dtPolyRef, kMaxPolys> polys;
  int polyCount = 0;
  const dtStatus status = m.query->findPath(startRef, endRef, ptr(start), ptr(end), &m.filter, polys.data(),
                                            &polyCount, kMaxPolys);
  if (dtStatusFailed(status) || polyCount == 0) return false;
  // A partial corridor ends on the polygon nearest the goal; the straight path then ends at the point
  // of that polygon nearest the goal.
  glm::vec3 goal = end;
  if (polys[polyCount - 1] != endRef) {
    float closest[3];
    if (dtStatusFailed(m.query->closestPointOnPoly(polys[polyCount - 1], ptr(end), closest, nullptr)))
      return false;
    goal = vec(closest);
  }
  std::array<float, kMaxCorners * 3> points;
  int pointCount = 0;
  if (dtStatusFailed(m.query->findStraightPath(ptr(start), ptr(goal), polys.data(), polyCount, points.data(),
                                               nullptr, nullptr, &pointCount, kMaxCorners)) ||
      pointCount == 0)
    return false;
  for (int i = 0; i < pointCount; ++i) corners.push_back(vec(&points[i * 3]));
  complete = polys[polyCount - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
  return true;
}

namespace {
// Whether an object that is not live yet holds navigation geometry that will be active.
bool holdsActiveNavStatic(const SceneObject& o) {
  if (!o.activeSelf()) return false;
  if (o.get<NavStatic>()) return true;
  for (const auto& child : o.children())
    if (holdsActiveNavStatic(*child)) return true;
  return false;
}
}  // namespace

void NavMeshService::sceneBuilt(World& world, const std::vector<std::unique_ptr<SceneObject>>& roots) {
  // NPCs placed in a scene look for the mesh when they are first enabled, as they go live: it must be
  // there before them.
  Impl& m = *impl_;
  m.world = &world;
  m.bakedAtBuild = false;
  const bool hasNavigation =
      std::any_of(roots.begin(), roots.end(), [](const auto& r) { return holdsActiveNavStatic(*r); });
  if (!hasNavigation) return;
  NavBakeInput input;
  input.collectBuilt(roots, settings);
  bake(input);
  m.bakedAtBuild = true;
}

void NavMeshService::sceneLoaded(World& world) {
  Impl& m = *impl_;
  m.world = &world;
  if (m.bakedAtBuild) {
    m.bakedAtBuild = false;
    return;
  }
  // Menus and other scenes without navigation geometry have nothing to bake and nothing to warn about.
  if (!world.findComponent<NavStatic>()) {
    for (NavAgent* a : m.agents) m.leave(*a);
    m.freeMesh();
    m.fromCache = false;
    return;
  }
  bakeNow();
}

void NavMeshService::lateFrame(World& world) {
  update(world.time().deltaTime());
}

void NavMeshService::update(float seconds) {
  Impl& m = *impl_;
  if (!m.crowd || !(seconds > 0.f)) return;
  for (std::size_t i = 0; i < m.agents.size(); ++i)
    if (m.agents[i]->crowdIndex_ >= 0) m.beforeUpdate(*m.agents[i]);
  m.crowd->update(seconds, nullptr);
  for (std::size_t i = 0; i < m.agents.size(); ++i) m.afterUpdate(*m.agents[i], seconds);
}

bool NavMeshService::addAgent(NavAgent& agent) {
  if (!agent.nav_) {
    agent.nav_ = this;
    impl_->agents.push_back(&agent);
  }
  if (agent.crowdIndex_ >= 0) return impl_->followPlacement(agent);
  return impl_->join(agent);
}

void NavMeshService::removeAgent(NavAgent& agent) {
  if (agent.nav_ != this) return;
  impl_->leave(agent);
  agent.nav_ = nullptr;
  auto& list = impl_->agents;
  list.erase(std::remove(list.begin(), list.end(), &agent), list.end());
}

bool NavMeshService::requestMove(NavAgent& agent) {
  if (agent.crowdIndex_ < 0 || !impl_->crowd) return false;
  agent.requestNeeded_ = true;
  return impl_->handOver(agent);
}

void NavMeshService::stopMove(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavMeshService::warpAgent(NavAgent& agent, const glm::vec3& position) {
  if (!agent.nav_) {
    agent.nav_ = this;
    impl_->agents.push_back(&agent);
  }
  impl_->leave(agent);
  agent.object().placement().setPosition(position);
  return impl_->join(agent);
}

bool NavMeshService::agentHasPath(const NavAgent& agent) const {
  return agent.crowdIndex_ >= 0 && agent.hasDestination_ && agent.pathValid_ && !agent.arrived_;
}

float NavMeshService::agentRemainingDistance(const NavAgent& agent) const {
  return impl_->remaining(agent);
}

void NavMeshService::agentCorners(const NavAgent& agent, std::vector<glm::vec3>& out) const {
  impl_->corners(agent, out);
}

glm::vec3 NavMeshService::agentVelocity(const NavAgent& agent) const {
  const dtCrowdAgent* ag = impl_->crowdAgent(agent);
  return ag ? vec(ag->vel) : glm::vec3(0.f);
}

}  // namespace sd
