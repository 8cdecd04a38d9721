/*
 * Checks that a baked navigation mesh is stored in a folder and loaded again only while geometry
 * and settings stay the same. Each scene load builds the floor and crate in a new World, and the
 * files in a temporary folder carry the mesh from one load to the next. Tests tell a cache hit
 * from a new bake with lastBakeFromCache, compare meshes through fixed probe points, and count,
 * damage or age the files directly. The eviction and default folder tests use NavMeshCache without
 * a scene.
 */
#include <stdlib.h>
#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/world.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

Bytes readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty vector here, so callers check the size before they
  // rely on the content.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const Bytes& bytes) {
  // Truncating matters when the new content is shorter, as in the emptied and halved cases: no
  // tail of the old file may remain.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> cacheFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an end iterator, so the result is an
  // empty list and not an exception.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".navmesh") out.push_back(entry.path());
  return out;
}

// Each "load" of the scene is a fresh world with the same geometry, as when the game starts again.
class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "smashdown-nav-cache-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // writable buffer and the X's must come last.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error code keeps a failed cleanup from throwing out of the teardown.
    fs::remove_all(folder, ec);
  }

  // A floor with a crate standing on it; `crateX` moves the crate, which changes the bake.
  NavMeshService& loadScene(float crateX = 3.f) {
    // This destroys the world of the previous load, so whatever a test still needs from it, such
    // as probe answers or log checks, must be taken before the next call.
    world = std::make_unique<World>();
    NavMeshService& nav = NavMeshService::install(*world);
    nav.setCacheFolder(folder);
    SceneObject& ground = world->createObject("floor");
    // Centre −0.1 with height 0.2 puts the top of the floor at y = 0. The crate then stands on it
    // from y = 0 to 1 and, at the default position, covers x = 2 to 4 and z = −1 to 1.
    ground.placement().setPosition({0, -0.1f, 0});
    ground.add<BoxShape>().size = {20, 0.2f, 20};
    ground.add<NavStatic>().blocks = false;
    SceneObject& crate = world->createObject("crate");
    crate.placement().setPosition({crateX, 0.5f, 0});
    crate.add<BoxShape>().size = {2, 1, 2};
    crate.add<NavStatic>().walkable = false;
    return nav;
  }
  // Where the mesh puts a few probe points: equal meshes give equal answers.
  static std::vector<glm::vec3> probe(const NavMeshService& nav) {
    std::vector<glm::vec3> out;
    // The second point lies 0.3 from the crate's side at x = 2, the third 0.3 from two edges of
    // the floor at ±10, where a different bake would show first.
    for (const glm::vec3 p : {glm::vec3(0, 0.3f, 0), glm::vec3(1.7f, 0, 0.2f), glm::vec3(-9.7f, 0, 9.7f)}) {
      // The fixed start value keeps answers comparable even for a probe that finds nothing and
      // leaves q alone.
      glm::vec3 q(-1000.f);
      nav.samplePosition(p, 1.f, q);
      out.push_back(q);
    }
    return out;
  }

  fs::path folder;
  std::unique_ptr<World> world;
};

TEST_F(NavMeshCacheTest, UnchangedSceneLoadsItsBakeFromTheCache) {
  NavMeshService& first = loadScene();
  ASSERT_TRUE(first.bakeNow());
  EXPECT_FALSE(first.lastBakeFromCache());
  ASSERT_EQ(cacheFiles(folder).size(), 1u);
  const std::vector<glm::vec3> cold = probe(first);

  NavMeshService& second = loadScene();
  ASSERT_TRUE(second.bakeNow());
  EXPECT_TRUE(second.lastBakeFromCache());
  // The comparison is exact on purpose: a loaded mesh has to give the same floats as the bake it
  // came from.
  EXPECT_EQ(probe(second), cold);
  EXPECT_EQ(cacheFiles(folder).size(), 1u);

  // The cached mesh is a working mesh: an agent crosses it, round the crate.
  SceneObject& o = world->createObject("walker");
  o.placement().setPosition({-5, 0, 0});
  NavAgent& a = o.add<NavAgent>();
  ASSERT_TRUE(a.setDestination({8, 0, 0}));
  // The straight line from x = −5 to 8 runs through the crate. The loop ends when the path is
  // done, or after 600 frames, which is 10 seconds; an agent still on its way then fails the
  // position check.
  for (int i = 0; i < 600 && (a.hasPath() || a.pathPending()); ++i) world->step(1.f / 60.f);
  EXPECT_NEAR(o.placement().position().x, 8.f, 0.15f);

  // Loading the scene through the world bakes it too, from the cache.
  second.sceneLoaded(*world);
  EXPECT_TRUE(second.lastBakeFromCache());
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsBakeAgain) {
  ASSERT_TRUE(loadScene().bakeNow());
  NavMeshService& moved = loadScene(-3.f);
  ASSERT_TRUE(moved.bakeNow());
  EXPECT_FALSE(moved.lastBakeFromCache());
  NavMeshService& coarser = loadScene();
  // The setting has to change before bakeNow; the geometry equals the first load, so the cell size
  // alone must cause the miss.
  coarser.settings.cellSize = 0.3f;
  ASSERT_TRUE(coarser.bakeNow());
  EXPECT_FALSE(coarser.lastBakeFromCache());
  // One file each for the crate at 3, the crate at −3 and the coarser cells: a new bake adds a
  // file and leaves the others in place.
  EXPECT_EQ(cacheFiles(folder).size(), 3u);
  // Each of them is found again.
  NavMeshService& again = loadScene(-3.f);
  ASSERT_TRUE(again.bakeNow());
  EXPECT_TRUE(again.lastBakeFromCache());
}

// One way to spoil a cache file: apply edits the bytes in place, and name becomes the end of the
// test's name, so it may hold only letters and digits.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

class NavMeshCacheDamageTest : public NavMeshCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(NavMeshCacheDamageTest, DamagedFileReadsAsAbsentAndIsBakedAgain) {
  NavMeshService& first = loadScene();
  ASSERT_TRUE(first.bakeNow());
  const std::vector<glm::vec3> cold = probe(first);
  const std::vector<fs::path> files = cacheFiles(folder);
  ASSERT_EQ(files.size(), 1u);
  Bytes bytes = readFile(files[0]);
  // The edits reach up to byte 96 and to the middle of the file, so a tiny file would put them out
  // of range.
  ASSERT_GT(bytes.size(), 256u);
  GetParam().apply(bytes);
  writeFile(files[0], bytes);

  NavMeshService& second = loadScene();
  ASSERT_TRUE(second.bakeNow());
  EXPECT_FALSE(second.lastBakeFromCache());
  EXPECT_EQ(probe(second), cold);
  // This reads the log of the second load's world and must come before the third load replaces
  // that world.
  EXPECT_TRUE(world->log().contains(files[0].string()));
  EXPECT_TRUE(world->log().contains("damaged") || world->log().contains("could not be read"));

  // The bake replaced the damaged file: the next load uses it.
  NavMeshService& third = loadScene();
  ASSERT_TRUE(third.bakeNow());
  EXPECT_TRUE(third.lastBakeFromCache());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NavMeshCacheDamageTest,
    ::testing::Values(Damage{"Empty", [](Bytes& b) { b.clear(); }},
                      Damage{"Truncated", [](Bytes& b) { b.resize(b.size() / 2); }},
                      Damage{"Extended", [](Bytes& b) { b.insert(b.end(), 16, 'x'); }},
                      Damage{"ForeignHeader", [](Bytes& b) { std::fill(b.begin(), b.begin() + 8, 'z'); }},
                      // Inside the tile: counts and coordinates Detour would trust as they are.
                      Damage{"FlippedByte", [](Bytes& b) { b[b.size() / 2] ^= 0x5a; }},
                      Damage{"ZeroedTileHeader",
                             [](Bytes& b) { std::fill(b.begin() + 32, b.begin() + 96, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshCacheTest, WithoutAUsableFolderEveryLoadBakesAndStillWorks) {
  NavMeshService& none = loadScene();
  // This overrides the folder that loadScene has just set.
  none.setCacheFolder({});
  ASSERT_TRUE(none.bakeNow());
  // The second bake of the same scene would be a hit if the first had been kept anywhere.
  ASSERT_TRUE(none.bakeNow());
  EXPECT_FALSE(none.lastBakeFromCache());
  EXPECT_TRUE(cacheFiles(folder).empty());

  // A folder that cannot be made (its parent is a file): the bake works, the log says why it was not kept.
  writeFile(folder / "plain-file", Bytes{'x'});
  NavMeshService& blocked = loadScene();
  blocked.setCacheFolder(folder / "plain-file" / "nav");
  ASSERT_TRUE(blocked.bakeNow());
  EXPECT_TRUE(blocked.hasNavMesh());
  EXPECT_TRUE(world->log().contains("plain-file"));
}

TEST_F(NavMeshCacheTest, AFullFolderDropsTheLeastRecentlyUsedMeshes) {
  NavMeshCache cache(folder);
  cache.setMaxEntries(3);
  // The content is of no interest here; only which files remain is checked.
  const std::vector<unsigned char> mesh(64, 7);
  std::string problem;
  // Sets a file's write time by hand, so the order of use does not hang on how fine the file
  // system's clock is.
  const auto age = [&](std::uint64_t hash, int minutesAgo) {
    fs::last_write_time(cache.fileFor(hash),
                        fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
  };
  for (std::uint64_t hash : {1u, 2u, 3u}) ASSERT_TRUE(cache.store(hash, mesh, problem)) << problem;
  age(1, 30);
  age(2, 20);
  age(3, 10);
  // Loading the oldest makes it the most recent.
  std::vector<unsigned char> data;
  ASSERT_TRUE(cache.load(1, data, problem)) << problem;
  // After the load the order from oldest is 2 (20 minutes), 3 (10 minutes), 1 (just now). A fourth
  // entry exceeds the limit of 3, so 2 has to go.
  ASSERT_TRUE(cache.store(4, mesh, problem)) << problem;
  EXPECT_EQ(cacheFiles(folder).size(), 3u);
  EXPECT_TRUE(fs::exists(cache.fileFor(1))) << "used a moment ago";
  EXPECT_FALSE(fs::exists(cache.fileFor(2))) << "the least recently used goes";
  EXPECT_TRUE(fs::exists(cache.fileFor(3)));
  EXPECT_TRUE(fs::exists(cache.fileFor(4))) << "the new one always stays";
}

TEST(NavMeshCacheFolder, DefaultFolderFollowsTheUsersCacheHome) {
  const char* old = std::getenv("XDG_CACHE_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. After that, old
  // only tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  // An EXPECT and not an ASSERT, so that a failure still reaches the lines that restore the
  // variable.
  EXPECT_EQ(NavMeshCache::defaultFolder(), fs::path("/somewhere/cache/smashdown/nav"));
  if (old)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace sd
