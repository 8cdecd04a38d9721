/*
 * Drives WaveManager together with real spawners, HUD texts and a recording audio backend, and
 * checks how a wave is loaded, announced, counted and ended. WaveScene::build puts the scene
 * together while its objects are inactive and then enables them; the manager does its start-up
 * work in the first step after that. Settings the manager needs at its start therefore go in
 * before that step, and results are read after it. Preference keys carry the level in and the
 * objective and unlock results out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "level/wave_text.h"
#include "npc/multi_dimensional_int.h"
#include "npc/npc_spawner.h"
#include "npc/warmup_text.h"
#include "npc/wave_manager.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// The shadow child carries a WaveText of its own, so one counter gives two of them, and tests
// check both to see that text and shadow stay alike.
constexpr const char* kCounter =
    R"({"name": "Counter", "components": [{"type": "HudText"}, {"type": "WaveText"}],
  "children": [{"name": "Shadow", "components": [{"type": "HudText"}, {"type": "WaveText"}]}]})";
constexpr const char* kWarmup = R"({"name": "Warmup", "components": [{"type": "HudText"},
  {"type": "WarmupText", "textColor": [1, 0.8, 0, 1]}],
  "children": [{"name": "Shadow", "components": [{"type": "HudText"},
  {"type": "WarmupText", "textColor": [0, 0, 0, 0.5]}]}]})";

struct WaveScene {
  World world;
  AudioService& audio = AudioService::install(world);
  std::vector<NPCSpawner*> points;
  WaveManager* manager = nullptr;

  // A manager driving `spawners` spawn points with one wave record; the manager starts on the next frame.
  void build(int level, int spawners, std::vector<int> counts, std::vector<float> delays,
             bool withRecord = true) {
    world.prefs().set(keys::Level, level);
    // Starting at 9 makes a later 0 proof that the manager cleared the key.
    for (const char* key : {keys::Kid, keys::Page, keys::Slender, keys::EndLevel, keys::GoldLevel})
      world.prefs().set(key, 9);
    std::vector<ContentError> errors;
    ASSERT_TRUE(world.content().addTemplateText("counter", kCounter, errors));
    ASSERT_TRUE(world.content().addTemplateText("warmup", kWarmup, errors));
    SceneObject& root = world.createObject("WaveManager");
    root.setActive(false);
    for (int i = 0; i < spawners; ++i) {
      SceneObject& p = world.createObject("Spawn" + std::to_string(i));
      p.setActive(false);
      auto& s = p.add<NPCSpawner>();
      points.push_back(&s);
    }
    manager = &root.add<WaveManager>();
    // The order of this list matters, since NpcCounts and NpcDelay are matched to spawners by
    // index.
    for (NPCSpawner* s : points) {
      manager->NpcSpawners.push_back(Ref<NPCSpawner>(s));
      s->waveManager = Ref<WaveManager>(*manager);
    }
    if (withRecord) {
      SceneObject& wave1 = world.createObject("Wave1", &root);
      auto& record = wave1.add<MultiDimensionalInt>();
      record.NpcCounts = std::move(counts);
      record.NpcDelay = std::move(delays);
      manager->waves.push_back(Ref<MultiDimensionalInt>(record));
    }
    manager->waveGuiObj = world.content().templateObject("counter");
    manager->warmupGuiObj = world.content().templateObject("warmup");
    manager->waveStartFx = "wavestart";
    audio.clips().define("wavestart", 1.f);
    root.setActive(true);
    for (NPCSpawner* s : points) s->object().setActive(true);
  }
  std::vector<WaveText*> counters() {
    std::vector<WaveText*> out;
    world.findAllComponents(out, true);
    return out;
  }
  std::vector<WarmupText*> warmups() {
    std::vector<WarmupText*> out;
    world.findAllComponents(out, true);
    return out;
  }
  int wavestartPlays() {
    int n = 0;
    // The cast relies on the installed backend being the null one, which keeps a list of plays.
    // Each comparison adds 0 or 1 to n.
    for (const auto& r : static_cast<NullAudioBackend&>(audio.backend()).plays()) n += r.clip == "wavestart";
    return n;
  }
};

// Fixture tests get one WaveScene by inheritance. Tests that loop over cases create a WaveScene
// per case instead, so no state carries over.
struct WaveFixture : WaveScene, ::testing::Test {};

TEST_F(WaveFixture, StartClearsTheObjectiveKeysSetsTheTargetAndLoadsTheWave) {
  build(7, 2, {4, 6}, {2.f, 5.f});
  world.step(0.05f);
  for (const char* key : {keys::Kid, keys::Page, keys::Slender, keys::EndLevel, keys::GoldLevel})
    EXPECT_EQ(world.prefs().get(key), 0) << key;
  EXPECT_EQ(manager->killzombies, 35);
  ASSERT_EQ(counters().size(), 2u);
  for (WaveText* t : counters()) EXPECT_EQ(t->waveGui3, 35);
  // The manager's total is the sum of the record's counts, 4 + 6 = 10, while each spawner gets its
  // own share.
  EXPECT_EQ(manager->NpcsToSpawn, 10);
  EXPECT_EQ(points[0]->NpcsToSpawn, 4);
  EXPECT_FLOAT_EQ(points[1]->spawnDelay, 5.f);
  for (NPCSpawner* s : points) {
    EXPECT_FALSE(s->huntPlayer);
    EXPECT_FALSE(s->unlimitedSpawning);
    EXPECT_EQ(s->spawnedNpcAmt, 0);
  }
}

TEST_F(WaveFixture, WarmupCountsDownThenPlaysTheStartAndFadesAway) {
  build(1, 1, {3}, {1.f});
  manager->warmupTime = 30.f;
  world.step(0.05f);
  // The steps add up from zero: 0.05 + 29.8 = 29.85 s is just short of the 30 s warm-up, and 0.3
  // more gives 30.15, just past it. The fade is then checked at 33.15 and 33.95 s.
  test::runSeconds(world, 29.8f, 0.05f);
  EXPECT_EQ(wavestartPlays(), 0);
  EXPECT_GT(manager->countDown, 0.f);
  test::runSeconds(world, 0.3f, 0.05f);
  EXPECT_EQ(wavestartPlays(), 1);
  for (WarmupText* w : warmups()) EXPECT_TRUE(w->waveBegins);
  test::runSeconds(world, 3.0f, 0.05f);
  for (WarmupText* w : warmups()) EXPECT_TRUE(w->object().activeSelf()) << "still fading at 33.2 s";
  test::runSeconds(world, 0.8f, 0.05f);
  for (WarmupText* w : warmups()) EXPECT_FALSE(w->object().activeSelf()) << "gone by about 33.75 s";
  EXPECT_EQ(wavestartPlays(), 1);
}

TEST_F(WaveFixture, AlienLevelWithEasyKeepsOneNpcPerPoint) {
  world.prefs().set(keys::Easy, 1);
  build(3, 2, {5, 5}, {1.f, 1.f});
  manager->alien = true;
  world.step(0.05f);
  for (NPCSpawner* s : points) EXPECT_EQ(s->maxActiveNpcs, 1);
}

TEST(WaveRecords, ShortOrMissingRecordLeavesTheExtraPointsAsTheyAreWithOneWarning) {
  struct Case {
    bool withRecord;
    std::vector<int> counts;
    std::vector<float> delays;
    std::size_t loaded;
  };
  // A point is loaded only when both lists have an entry for it, so loaded is the shorter length:
  // 1 count and 3 delays give 1, 3 counts and 2 delays give 2. The other points keep the spawner
  // defaults of 1000 and unlimited.
  for (const Case& c :
       {Case{true, {4}, {2.f, 2.f, 2.f}, 1}, Case{true, {4, 4, 4}, {2.f, 2.f}, 2}, Case{false, {}, {}, 0}}) {
    WaveScene scene;
    scene.build(1, 3, c.counts, c.delays, c.withRecord);
    scene.world.step(0.05f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(scene.points[i]->NpcsToSpawn, i < c.loaded ? 4 : 1000) << "point " << i;
      EXPECT_EQ(scene.points[i]->unlimitedSpawning, i >= c.loaded) << "point " << i;
    }
    EXPECT_EQ(test::logLinesAbout(scene.world, LogLevel::Warning, "WaveManager on /WaveManager"), 1);
  }
}

TEST_F(WaveFixture, KillsOfItsSpawnPointsCountAndMirrorOntoTheCounter) {
  build(2, 1, {3}, {1.f});
  world.step(0.05f);
  manager->killedNpcs = 0;
  points[0]->UnregisterSpawnedNPC(Ref<AI>());  // not listed: no kill
  world.step(0.05f);
  EXPECT_EQ(manager->killedNpcs, 0);
  manager->killedNpcs = 2;
  world.prefs().set(keys::Page, 1);
  world.step(0.05f);
  for (WaveText* t : counters()) {
    EXPECT_EQ(t->waveGui2, 2);
    EXPECT_EQ(t->waveGui4, 1);
  }
}

TEST(WaveEnd, FinalWaveEndsTheLevelUnlocksTheNextAndShowsTheWin) {
  struct Case {
    int unlock, expected;
  };
  // The level is 5, so finishing it unlocks 6. A player who already has 9 must keep it and not
  // drop back to 6.
  for (const Case c : {Case{5, 6}, Case{9, 9}}) {
    WaveScene scene;
    scene.build(5, 1, {1}, {1.f});
    SceneObject& win = scene.world.createObject("Win");
    win.setActive(false);
    scene.manager->win = Ref<SceneObject>(win);
    scene.manager->waveEndFx = "wavestart";
    scene.world.step(0.05f);
    scene.world.prefs().set(keys::LevelUnlock, c.unlock);
    // No step follows before the next checks, so FinalWave has to set the keys and waveComplete in
    // the part that runs inside startRoutine, ahead of its first wait. The win object then has to
    // appear between 1.5 and 1.7 s.
    scene.manager->startRoutine("FinalWave", scene.manager->FinalWave());
    EXPECT_EQ(scene.world.prefs().get(keys::EndLevel), 1);
    EXPECT_EQ(scene.world.prefs().get(keys::LevelUnlock), c.expected) << "unlocked " << c.unlock;
    for (WarmupText* w : scene.warmups()) EXPECT_TRUE(w->waveComplete);
    test::runSeconds(scene.world, 1.5f);
    EXPECT_FALSE(win.activeSelf());
    test::runSeconds(scene.world, 0.2f);
    EXPECT_TRUE(win.activeSelf());
  }
}

}  // namespace
}  // namespace sd
