#include "app/level_content_report.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <variant>

#include "engine/component.h"
#include "engine/content_library.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/text_format.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "level/level_rules.h"
#include "npc/ai.h"
#include "npc/npc_spawner.h"
#include "npc/waypoint_group.h"
#include "scenario/mode_gate.h"
#include "scenario/wave.h"

namespace sd {

namespace {

// The last timed level that can be won: the tenth level of each map is free play.
constexpr int kHardestTimedLevel = 59;
// Breakable props pay 50, 100 or 150 with equal chances.
constexpr long kMeanPropReward = 100;
// The probe walks at a sprint, 0.8 m a navigation step: a level's longest way takes about a hundred
// steps, and faster probes overshoot corners and stall against them.
constexpr float kProbeSpeed = 8.f;
constexpr float kProbeStep = 0.1f;
constexpr int kProbeSteps = 800;
constexpr int kProbeLegs = 8;
// A leg that moves the probe less than this got stuck.
constexpr float kArrivedProgress = 0.5f;
// The mesh is looked for at this spacing down from an object.
constexpr float kSearchStep = 0.5f;

const char* factionName(int faction) {
  switch (faction) {
    case 1:
      return "friendly";
    case 2:
      return "hostile";
    case 3:
      return "hunter";
    default:
      return "no faction";
  }
}

std::string kindOf(const AI& ai) {
  if (ai.robot) return "robot";
  if (ai.alien) return "alien";
  if (ai.granny) return "granny";
  if (ai.brian) return "brian";
  if (ai.golfcar) return "golfcar";
  if (ai.swat) return "swat";
  return ai.factionNum == 1 ? "human" : "zombie";
}

// The modes a mode gate keeps its object in, in the order the menus offer them.
std::string gateModes(const ModeGate& gate) {
  std::string modes;
  const auto add = [&](bool ticked, const char* name) {
    if (!ticked) return;
    if (!modes.empty()) modes += ", ";
    modes += name;
  };
  add(gate.levelMode, gate.firstLevelOnly ? "a new player's first level"
                      : gate.zombieToggle ? "zombie toggle"
                                          : "level mode");
  add(gate.survival && !gate.firstLevelOnly, "survival");
  add(gate.assault && !gate.firstLevelOnly, "assault");
  return modes.empty() ? std::string("no mode") : modes;
}

// Which modes keep an object: a mode gate or a kind-gated group above it (the nearest one says it, both
// must keep the object), or a granny slot the player set-up switches on.
std::string modesOf(const SceneObject& object) {
  std::string modes;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (const ModeGate* gate = o->get<ModeGate>()) {
      if (modes.empty()) modes = gateModes(*gate);
    }
    if (const wave* group = o->get<wave>()) {
      // A kind-gated group appears with its monster toggle in the level mode and in survival.
      if (modes.empty())
        modes = group->alien   ? "alien toggle, survival"
                : group->robot ? "robot toggle, survival"
                               : "zombie toggle, survival";
    }
    if (!o->parent() && o->name().rfind("Granny", 0) == 0 && modes.empty()) {
      modes = o->name() == "Granny0" ? "granny toggle, survival" : "survival";
    }
  }
  return modes.empty() ? std::string("every mode") : modes;
}

bool boolField(Component& c, std::string_view name) {
  const TypeDesc* type = TypeRegistry::instance().find(c.typeName());
  const FieldDesc* field = type ? type->field(name) : nullptr;
  if (!field || !field->get) return false;
  const Value v = field->get(c);
  const bool* b = std::get_if<bool>(&v);
  return b && *b;
}

void visit(SceneObject& object, const std::function<void(SceneObject&)>& f) {
  f(object);
  for (const auto& child : object.children()) visit(*child, f);
}

// A furniture part or a door that the player's use action opens.
bool usable(const SceneObject& o) {
  return o.findComponent("opencommode") || o.findComponent("opendoor");
}

// The checks of one opened scene.
class SceneChecker {
 public:
  SceneChecker(World& world, LevelContentReport::Scene& out) : world_(world), out_(out) {
    nav_ = world.service<NavMeshService>();
  }

  void run() {
    countProps();
    countNpcs();
    if (!nav_ || !nav_->hasNavMesh()) {
      problem("has no navigation mesh: nothing walkable was baked");
      return;
    }
    const SceneObject* starts = world_.findPath("/StartPositions");
    if (!starts || starts->children().empty()) {
      problem("has no start positions under /StartPositions");
      return;
    }
    makeProbe();
    for (const auto& start : starts->children()) {
      glm::vec3 at;
      if (!onMesh(*start, LevelContentReport::kFeetAboveMesh, at)) continue;
      if (!from_) {
        from_ = at;
        froms_.push_back(at);
        continue;
      }
      if (reachable(*start, at, LevelContentReport::kArrived)) froms_.push_back(at);
    }
    if (!from_) return;
    std::vector<SceneObject*> places;
    world_.forEachRoot([&](SceneObject& root) {
      visit(root, [&](SceneObject& o) {
        if (o.get<AI>() || o.get<NPCSpawner>() || o.findComponent("BreakableObject") ||
            o.findComponent("Ammopickupmore") || o.findComponent("FoodPickup") || usable(o) ||
            (o.parent() && o.parent()->get<WaypointGroup>())) {
          // Parts of an NPC's model are not places of their own.
          if (o.parent() && o.parent()->getInParent<AI>() && !o.get<AI>()) return;
          places.push_back(&o);
        }
      });
    });
    for (SceneObject* o : places) {
      glm::vec3 at;
      // A prop is in reach when the player gets close enough to hit it with a swing; NPCs, their points
      // and pickups need the spot itself.
      // Props and the furniture and doors the use action opens need only be within reach.
      const bool prop = o->findComponent("BreakableObject") != nullptr || usable(*o);
      const float near = prop ? LevelContentReport::kInSwingReach : LevelContentReport::kArrived;
      if (onMesh(*o, prop ? LevelContentReport::kPropAboveMesh : LevelContentReport::kFeetAboveMesh, at))
        reachable(*o, at, near);
    }
    if (probe_) world_.destroy(*probe_);
  }

 private:
  void problem(const std::string& what) { out_.problems.push_back(out_.name + ": " + what); }

  void countProps() {
    out_.propTypeKnown = TypeRegistry::instance().find("BreakableObject") != nullptr;
    out_.target = level_rules::levelTarget(level_rules::ModeKeys{kHardestTimedLevel}, 4);
    world_.forEachRoot([&](SceneObject& root) {
      visit(root, [&](SceneObject& o) {
        Component* prop = o.findComponent("BreakableObject");
        if (!prop) return;
        ++out_.props;
        if (!boolField(*prop, "robot")) out_.expectedReward += kMeanPropReward;
      });
    });
    if (!out_.propTypeKnown) return;
    if (out_.expectedReward < out_.target) {
      problem(
          formatText("cannot be won: {} breakable props pay {} on average, below the target {} of level {} "
                     "(tools/levels/build_levels.py places the props of the level scenes)",
                     out_.props, out_.expectedReward, out_.target, kHardestTimedLevel));
    }
  }

  void countNpcs() {
    std::map<std::tuple<std::string, std::string, std::string>, LevelContentReport::Group> groups;
    auto group = [&](const AI& ai, const std::string& modes) -> LevelContentReport::Group& {
      auto& g = groups[{kindOf(ai), factionName(ai.factionNum), modes}];
      g.kind = kindOf(ai);
      g.faction = factionName(ai.factionNum);
      g.modes = modes;
      return g;
    };
    world_.forEachRoot([&](SceneObject& root) {
      visit(root, [&](SceneObject& o) {
        if (const AI* ai = o.get<AI>()) ++group(*ai, modesOf(o)).placed;
        if (const NPCSpawner* spawner = o.get<NPCSpawner>()) {
          // A spawn point counts once for each kind it can make among the templates it picks from.
          std::vector<std::string> seen;
          const int picked = std::min<int>(NPCSpawner::kPickedTemplates, spawner->NPCTemplates.size());
          for (int i = 0; i < picked; ++i) {
            const SceneObject* t = spawner->NPCTemplates[static_cast<std::size_t>(i)].get();
            const AI* ai = t ? t->get<AI>() : nullptr;
            if (!ai) continue;
            const std::string kind = kindOf(*ai);
            if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
            seen.push_back(kind);
            ++group(*ai, modesOf(o)).spawnPoints;
          }
        }
      });
    });
    for (auto& [key, g] : groups) out_.npcs.push_back(g);
  }

  void makeProbe() {
    // The NPCs' own agents stand where the probe must go; the check is about the ground, not the crowd.
    std::vector<NavAgent*> agents;
    world_.findAllComponents(agents, true);
    for (NavAgent* a : agents) a->setEnabled(false);
    probe_ = &world_.createObject("Level check probe");
    NavAgent& agent = probe_->add<NavAgent>();
    agent.speed = kProbeSpeed;
    agent.acceleration = 1000.f;
    agent.radius = 0.2f;
    agent.updateRotation = false;
  }

  // The mesh point an object stands on: within kNearMesh across, no higher than kAboveMesh over the
  // object and no lower than `below` under it. A search box that reached further down would take the
  // ground floor for the spot of a guard on an upper floor that no stairs reach (the bake leaves such
  // floors out), and call it on the mesh.
  bool onMesh(const SceneObject& o, float below, glm::vec3& at) {
    ++out_.placesChecked;
    const glm::vec3 p = o.placement().position();
    for (float down = 0.f; down <= below + 1e-3f; down += kSearchStep) {
      glm::vec3 found;
      if (!nav_->samplePosition(p - glm::vec3(0.f, down, 0.f), LevelContentReport::kNearMesh, found))
        continue;
      if (found.y <= p.y + LevelContentReport::kAboveMesh && found.y >= p.y - below &&
          glm::distance(glm::vec2(found.x, found.z), glm::vec2(p.x, p.z)) <= LevelContentReport::kNearMesh) {
        at = found;
        return true;
      }
    }
    problem(formatText("{} at ({:.1f}, {:.1f}, {:.1f}) is not on or next to the navigation mesh", o.path(),
                       p.x, p.y, p.z));
    return false;
  }

  // True when the probe walks from one of the start positions reached so far (the first one first) to
  // `at`; a problem naming the object otherwise.
  bool reachable(const SceneObject& o, const glm::vec3& at, float near) {
    bool arrived = false;
    for (std::size_t i = 0; i < std::max<std::size_t>(froms_.size(), 1) && !arrived; ++i)
      arrived = walks(i < froms_.size() ? froms_[i] : *from_, at, near);
    if (!arrived) {
      const glm::vec3 p = o.placement().position();
      problem(formatText("{} at ({:.1f}, {:.1f}, {:.1f}) cannot be reached from the start positions",
                         o.path(), p.x, p.y, p.z));
    }
    return arrived;
  }

  bool walks(const glm::vec3& from, const glm::vec3& at, float near) {
    NavAgent& agent = *probe_->get<NavAgent>();
    bool arrived = glm::distance(from, at) <= near;
    if (!arrived && agent.warp(from)) {
      // A long way may come back as a partial path (the planner's budget); the probe then asks again
      // from where it stopped, until it arrives or stops getting anywhere.
      glm::vec3 legStart = probe_->placement().position();
      for (int leg = 0; leg < kProbeLegs && !arrived; ++leg) {
        if (!agent.setDestination(at)) break;
        for (int i = 0; i < kProbeSteps; ++i) {
          nav_->update(kProbeStep);
          if (!agent.pathPending() && !agent.hasPath()) break;
        }
        const glm::vec3 now = probe_->placement().position();
        arrived = glm::distance(now, at) <= near;
        if (glm::distance(now, legStart) < kArrivedProgress) break;
        legStart = now;
      }
      agent.resetPath();
    }
    return arrived;
  }

  World& world_;
  LevelContentReport::Scene& out_;
  NavMeshService* nav_ = nullptr;
  SceneObject* probe_ = nullptr;
  std::optional<glm::vec3> from_;
  std::vector<glm::vec3> froms_;  // the start positions the probe reached, the first one first
};

}  // namespace

const std::vector<std::string>& LevelContentReport::levelScenes() {
  static const std::vector<std::string> scenes = {"dust", "dust2", "italy", "neverdanger",
                                                  "nuke", "proB",  "sunny", "train"};
  return scenes;
}

LevelContentReport::Scene LevelContentReport::buildScene(const std::filesystem::path& contentDir,
                                                         const std::string& scene,
                                                         const std::filesystem::path& navCache) {
  Scene out;
  out.name = scene;
  World world;
  world.content().setRoot(contentDir);
  PhysicsWorld::install(world);
  NavMeshService::install(world).setCacheFolder(navCache);
  // Every monster kind chosen, so that each kind-gated group stays in the scene to be checked.
  for (const char* key : {keys::Easy, keys::Robot, keys::Alien, keys::Granny}) world.prefs().set(key, 1);
  if (!world.loadSceneNow(scene)) {
    out.problems.push_back(scene + ": the scene does not load");
    return out;
  }
  SceneChecker(world, out).run();
  return out;
}

std::vector<LevelContentReport::Scene> LevelContentReport::build(const std::filesystem::path& contentDir,
                                                                 const std::filesystem::path& navCache) {
  std::vector<Scene> scenes;
  // A content folder without any level scene (a test fixture, a menu-only build) has nothing to check.
  const auto present = [&](const std::string& name) {
    return std::filesystem::exists(contentDir / "scenes" / (name + ".json"));
  };
  if (std::none_of(levelScenes().begin(), levelScenes().end(), present)) return scenes;
  for (const std::string& name : levelScenes()) {
    if (!present(name)) {
      Scene missing;
      missing.name = name;
      missing.problems.push_back(name + ": the level scene is missing from " + contentDir.string());
      scenes.push_back(std::move(missing));
      continue;
    }
    scenes.push_back(buildScene(contentDir, name, navCache));
  }
  return scenes;
}

void LevelContentReport::print(std::FILE* out, const std::vector<Scene>& scenes) {
  if (scenes.empty()) return;
  const long target = scenes.empty() ? 0 : scenes.front().target;
  std::fprintf(out, "Level scenes (props pay %ld on average; the hardest timed level, %d, needs %ld):\n",
               kMeanPropReward, kHardestTimedLevel, target);
  std::fprintf(out, "  %-12s %6s %8s  %-8s  %s\n", "scene", "props", "reward", "places",
               "on the mesh, reachable");
  for (const Scene& s : scenes) {
    const std::string props = s.propTypeKnown ? formatText("{}", s.props) : std::string("-");
    const std::string reward = s.propTypeKnown ? formatText("{}", s.expectedReward) : std::string("-");
    std::fprintf(out, "  %-12s %6s %8s  %-8d  %s\n", s.name.c_str(), props.c_str(), reward.c_str(),
                 s.placesChecked,
                 s.problems.empty() ? "all" : formatText("{} problem(s)", s.problems.size()).c_str());
    for (const Group& g : s.npcs) {
      std::fprintf(out, "      %-8s %-9s %2d placed, %d spawn point(s)  in %s\n", g.kind.c_str(),
                   g.faction.c_str(), g.placed, g.spawnPoints, g.modes.c_str());
    }
  }
  if (!scenes.empty() && !scenes.front().propTypeKnown)
    std::fprintf(out, "  (this build has no breakable props; the prop columns are not checked)\n");
  for (const Scene& s : scenes)
    for (const std::string& p : s.problems) std::fprintf(out, "%s\n", p.c_str());
}

int LevelContentReport::problemCount(const std::vector<Scene>& scenes) {
  int n = 0;
  for (const Scene& s : scenes) n += static_cast<int>(s.problems.size());
  return n;
}

}  // namespace sd
