/*
 * Finds the content folder and assembles a World from the run options, giving up before the world
 * is built when the folder has no scenes.
 */
#include "app/game_setup.h"

#include <filesystem>

#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/sqlite_prefs.h"
#include "engine/world.h"

namespace sd {

namespace fs = std::filesystem;

std::string resolveContentDir(const RunOptions& options, const char* argv0) {
  if (!options.contentDir.empty()) return options.contentDir;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  // Without /proc the path comes from argv0, taken from the working directory. For /opt/bin/game
  // the candidates are /opt/bin/content, then /opt/share/smashdown/content.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  for (const fs::path& candidate :
       {exe.parent_path() / "content", exe.parent_path().parent_path() / "share" / "smashdown" / "content"})
    if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
  return SMASHDOWN_SOURCE_CONTENT;
}

std::unique_ptr<World> createGameWorld(const RunOptions& options, std::string& error) {
  std::error_code ec;
  // The folder is not resolved here: an empty contentDir would look for scenes in the working
  // directory.
  if (!fs::is_directory(fs::path(options.contentDir) / "scenes", ec)) {
    error = "the content folder '" + options.contentDir + "' has no scenes folder (see --content)";
    return nullptr;
  }
  auto world = std::make_unique<World>(nullptr, options.seed);
  world->log().echoTo(stderr, LogLevel::Warning);
  world->content().setRoot(options.contentDir);
  // With ":memory:" the world keeps the store it was constructed with.
  if (options.prefsPath != ":memory:") {
    const std::string path = options.prefsPath.empty() ? SqlitePrefs::defaultPath() : options.prefsPath;
    world->replacePrefs(std::make_unique<SqlitePrefs>(path, world->log()));
  }
  world->screen() = {options.screenWidth, options.screenHeight};
  // The game's scenes collide and walk; test worlds built in code add these services when they need them.
  PhysicsWorld::install(*world);
  NavMeshService::install(*world);
  // Must follow replacePrefs, so the keys land in the store the game will read.
  for (const auto& [key, value] : options.sets) world->prefs().set(key, value);
  return world;
}

}  // namespace sd
