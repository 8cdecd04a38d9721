#pragma once

// A small world for the menu tests: a throwaway content folder whose scenes are either empty (so that a
// load by name can be observed) or given as text, and the silent audio backend that records every play.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/content_library.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd::test {

inline AudioSource& addAudioSource(SceneObject& o) {
  return o.add<AudioSource>();
}

inline const std::vector<std::string> kMenuSceneNames = {
    "Main",   "Menuselect", "Menu",    "Levels",   "Level2", "Level3",    "Level4", "Level5",
    "Level6", "Loading",    "Weapons", "Weapons2", "dust",   "dust2",     "italy",  "neverdanger",
    "nuke",   "proB",       "sunny",   "train",    "1943",   "backalley", "cbble",  "estate",
    "havana", "killers",    "militia", "ostburg",  "storm",  "survivor"};

class ContentFolder {
 public:
  ContentFolder() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("smashdown-menu-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    for (const auto& name : kMenuSceneNames) scene(name, R"({"objects":[]})");
  }
  ~ContentFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  void scene(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "scenes" / (name + ".json")) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A world on a throwaway content folder, opened on an empty "Main".
struct MenuWorld {
  ContentFolder content;
  World world;
  MenuWorld() {
    world.content().setRoot(content.root());
    AudioService::install(world);
    EXPECT_TRUE(world.loadSceneNow("Main"));
  }
  void frame() { world.step(1.f / 60.f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs the frame in which a deferred load happens and returns the scene that is then active.
  const std::string& sceneAfterFrame() {
    frame();
    return world.activeSceneName();
  }
};

// Calls a registered operation by its name, as a button would.
inline void callOp(Component& c, const std::string& name) {
  const OpDesc* op = c.type().op(name);
  ASSERT_NE(op, nullptr) << c.typeName() << " has no operation " << name;
  op->invoke(c, {});
}

}  // namespace sd::test
