#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace sd {

// What --check-content says about each level scene beyond "it loads": whether its breakable props can
// win the hardest timed level, who lives there in which modes, and whether everything the player or an
// NPC must reach lies on the navigation mesh and can be walked to from the player's start positions.
//
// A scene is opened the way the game opens it (physics, navigation bake, every monster kind chosen so
// that the kind-gated groups stay), without running a frame. "On or next to the mesh": the mesh lies
// within kNearMesh metres across of the object, at most kAboveMesh over it and at most kFeetAboveMesh
// under it (an NPC, a point or a pickup stands on it; kPropAboveMesh for a breakable prop, which may
// stand on a shelf or a stack of crates).
// "Reachable": a probe agent on the mesh walks from a start position (the first, else another one it
// reached from the first) to the object's mesh point and gets within kArrived metres of it (a breakable
// prop, a furniture part or a door: within kInSwingReach, close enough to hit or use).
class LevelContentReport {
 public:
  static constexpr float kNearMesh = 1.5f;
  static constexpr float kAboveMesh = 0.5f;
  static constexpr float kFeetAboveMesh = 0.7f;
  static constexpr float kPropAboveMesh = 2.5f;
  static constexpr float kArrived = 1.0f;
  static constexpr float kInSwingReach = 2.5f;
  // The level scenes the dispatcher opens.
  static const std::vector<std::string>& levelScenes();

  struct Group {
    std::string kind;     // "zombie", "robot", "alien", "granny", "swat", "brian", "golfcar", "human"
    std::string faction;  // "friendly", "hostile", "hunter"
    std::string modes;    // "every mode", "zombie toggle, survival", ...
    int placed = 0;       // NPCs standing in the scene
    int spawnPoints = 0;  // spawn points that can make this kind
  };
  struct Scene {
    std::string name;
    bool propTypeKnown = false;  // this build has breakable props at all
    int props = 0;
    long expectedReward = 0;  // at the mean reward of a prop
    long target = 0;          // the highest target of the timed levels
    std::vector<Group> npcs;
    int placesChecked = 0;  // start, spawn and NPC points, waypoints, props, pickups, furniture, doors
    std::vector<std::string> problems;  // each a sentence naming the scene and the object
  };

  // Opens every level scene of the content folder; a missing one is a problem, unless the folder holds
  // none of them (nothing is checked then). Navigation bakes are kept in navCache (empty: none).
  static std::vector<Scene> build(const std::filesystem::path& contentDir,
                                  const std::filesystem::path& navCache);
  // One scene (a level scene or a test fixture of the same shape).
  static Scene buildScene(const std::filesystem::path& contentDir, const std::string& scene,
                          const std::filesystem::path& navCache);
  // The table, then every problem on a line of its own.
  static void print(std::FILE* out, const std::vector<Scene>& scenes);
  static int problemCount(const std::vector<Scene>& scenes);
};

}  // namespace sd
