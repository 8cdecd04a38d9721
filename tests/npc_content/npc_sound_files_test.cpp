// Every sound an NPC template names is a WAV file under content/sounds/, and every shipped WAV is one the
// game can read: 16-bit mono PCM of a sensible length.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/wav_file_info.h"
#include "engine/component.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

// Fields that name sound clips, on every component type that has them ("clip" only on audio sources: an
// animation track's "clip" is an animation).
const std::set<std::string> kSoundFields = {"alertSnds", "footSteps", "stayFx1",   "stayFx2",    "followFx1",
                                            "followFx2", "moveToFx1", "moveToFx2", "jokeFx",     "jokeFx2",
                                            "firesnd",   "dieSound",  "sounds",    "pickupSound"};

void collectSounds(const SceneObject& o, std::vector<std::string>& out) {
  for (const auto& c : o.components()) {
    for (const FieldDesc& f : c->type().fields) {
      const bool audioClip = f.name == "clip" && c->type().name == "AudioSource";
      if (!audioClip && !kSoundFields.count(f.name)) continue;
      const Value v = f.get(*c);
      if (const auto* one = std::get_if<std::string>(&v)) {
        if (!one->empty()) out.push_back(*one);
      } else if (const auto* list = std::get_if<std::vector<std::string>>(&v)) {
        for (const std::string& s : *list)
          if (!s.empty()) out.push_back(s);
      }
    }
  }
  for (const auto& child : o.children()) collectSounds(*child, out);
}

void expectPlayableWav(const fs::path& file) {
  const WavFileInfo info = WavFileInfo::read(file);
  ASSERT_TRUE(info.ok) << file << " " << info.problem;
  EXPECT_EQ(info.format, 1) << file << " is not PCM";
  EXPECT_EQ(info.channels, 1) << file << " is not mono";
  EXPECT_EQ(info.bitsPerSample, 16) << file;
  EXPECT_GE(info.seconds, 0.05f) << file << " is too short to hear";
  EXPECT_LE(info.seconds, 5.f) << file;
}

TEST(NpcSounds, EveryNamedSoundOfEveryNpcTemplateIsAShippedWav) {
  World world;
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  int templatesWithSounds = 0;
  for (const std::string& name : world.content().templateNames()) {
    if (name.rfind("npc_", 0) != 0) continue;
    SCOPED_TRACE(name);
    SceneObject* root = world.content().templateObject(name);
    ASSERT_NE(root, nullptr) << "the template does not load";
    std::vector<std::string> sounds;
    collectSounds(*root, sounds);
    if (!sounds.empty()) ++templatesWithSounds;
    for (const std::string& clip : sounds) {
      SCOPED_TRACE(clip);
      const fs::path file = fs::path(SMASHDOWN_SOURCE_CONTENT) / "sounds" / (clip + ".wav");
      ASSERT_TRUE(fs::exists(file)) << "no " << file;
      expectPlayableWav(file);
    }
  }
  // The eight humanoid kinds and the cart all name sounds; a reader that found none would pass vacuously.
  EXPECT_GE(templatesWithSounds, 9);
}

TEST(NpcSounds, EveryShippedWavIsSixteenBitMonoPcm) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SMASHDOWN_SOURCE_CONTENT) / "sounds")) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    expectPlayableWav(entry.path());
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace sd
