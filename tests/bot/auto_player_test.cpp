// The bot plays shipped levels through the player's controls, from the first frame to the win panel.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bot/auto_player.h"
#include "bot/goal_chooser.h"
#include "bot/level_outcome.h"
#include "engine/content_library.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/input_control.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct BotLevel {
  World world;
  explicit BotLevel(const std::string& scene, const std::vector<std::pair<std::string, int>>& keys) {
    PhysicsWorld::install(world);
    NavMeshService::install(world);
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    for (const auto& [key, value] : keys) world.prefs().set(key, value);
    EXPECT_TRUE(world.loadSceneNow(scene)) << scene;
  }
  AutoPlayer& bot() { return AutoPlayer::install(world); }
  // Frames until the level ends or `seconds` of game time have passed.
  // With `seen`, every hostile NPC alive at some frame is added to it once.
  LevelOutcome play(float seconds, std::vector<Ref<SceneObject>>* seen = nullptr) {
    const double until = world.time().time() + seconds;
    LevelOutcome outcome;
    while (world.time().time() < until) {
      world.step(kFrame);
      if (seen)
        for (const Ref<SceneObject>& h : hostiles())
          if (std::find_if(seen->begin(), seen->end(),
                           [&](const Ref<SceneObject>& s) { return s.get() == h.get(); }) == seen->end())
            seen->push_back(h);
      outcome = LevelOutcome::read(world);
      if (outcome.ended()) break;
    }
    return outcome;
  }
  std::vector<Ref<SceneObject>> hostiles() {
    std::vector<AI*> brains;
    world.findAllComponents<AI>(brains);
    std::vector<Ref<SceneObject>> out;
    for (AI* a : brains)
      if (GoalChooser::isHostileAlive(a->object())) out.emplace_back(&a->object());
    return out;
  }
};

struct LevelCase {
  const char* name;
  const char* scene;
  std::vector<std::pair<std::string, int>> keys;
  float seconds;      // game seconds the bot is given (well inside the level's own limit)
  bool kills;         // the win must come from hostile NPCs killed
  bool rescue;        // the kid must reach safety ("Kid" 1)
  bool page = false;  // the page must be picked up ("Page" 1)
};

const std::vector<LevelCase>& levelCases() {
  static const std::vector<LevelCase> cases = {
      {"TimedHouseProps", "dust", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}}, 120.f, false, false},
      {"TimedKidRescue", "italy", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}}, 200.f, false, true},
      {"TimedPage",
       "neverdanger",
       {{"Level", 30}, {"Map", 2}, {"LevelUnlock", 30}},
       200.f,
       false,
       false,
       true},
      {"AssaultEasyKills",
       "nuke",
       {{"Assault", 1}, {"Map", 99}, {"Level", 1}, {"EasyMODE", 1}},
       200.f,
       true,
       false},
      {"AssaultExtremeKills",
       "neverdanger",
       {{"Assault", 1}, {"Map", 99}, {"Level", 1}, {"ExtremeMODE", 1}},
       200.f,
       true,
       false},
      {"SurvivalWave",
       "sunny",
       {{"SurvivalMode", 1},
        {"Easy1", 1},
        {"Robot1", 1},
        {"Granny1", 1},
        {"Alien1", 1},
        {"Level", 1},
        {"Map", 3}},
       300.f,
       true,
       false},
  };
  return cases;
}

class AutoPlayerLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AutoPlayerLevelTest, WinsThroughThePlayersControls) {
  const LevelCase& c = GetParam();
  BotLevel level(c.scene, c.keys);
  level.bot().setEnabled(true);
  std::vector<Ref<SceneObject>> hostiles;
  const LevelOutcome outcome = level.play(c.seconds, c.kills ? &hostiles : nullptr);
  EXPECT_TRUE(outcome.won) << c.scene << ": " << outcome.summary();
  EXPECT_GE(outcome.score, outcome.target);
  EXPECT_EQ(level.world.prefs().get("EndLevel"), 1);
  if (c.kills) {
    int killed = 0;
    for (const Ref<SceneObject>& h : hostiles)
      if (!h || !GoalChooser::isHostileAlive(*h)) ++killed;
    EXPECT_GE(killed, 1) << "no hostile NPC was killed";
  }
  if (c.page) {
    EXPECT_EQ(level.world.prefs().get("Page"), 1) << "the page was not picked up";
  }
  if (c.rescue) {
    EXPECT_EQ(level.world.prefs().get("Kid"), 1) << "the kid did not reach the escape zone";
  }
  // The bot fought with the player's own weapons: shots were counted on them.
  int shots = 0;
  PlayerWeapons* weapons = CameraControl::mainPlayer(level.world)->PlayerWeaponsComponent.get();
  for (int i = 0; i < static_cast<int>(weapons->weaponOrder.size()); ++i)
    if (const WeaponBehavior* w = weapons->weaponAt(i)) shots += w->shotsFired;
  EXPECT_GT(shots, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoPlayerLevelTest, ::testing::ValuesIn(levelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Everything the bot does reaches the game as input: switched off, the player stands still; switched
// back off mid-walk, nothing is left moving or held.
TEST(AutoPlayerControls, OffLeavesThePlayerAloneAndHandsTheControlsBack) {
  BotLevel level("dust", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}});
  AutoPlayer& bot = level.bot();
  level.play(1.5f);  // past the start position
  SceneObject& body = *CameraControl::ofMainCamera(level.world)->playerObj;
  const glm::vec3 start = body.placement().position();
  level.play(3.f);
  EXPECT_LT(glm::distance(body.placement().position(), start), 0.01f) << "the player moved with the bot off";
  EXPECT_EQ(level.world.prefs().get("GoldLevel"), 0);

  bot.setEnabled(true);
  level.play(4.f);
  EXPECT_GT(level.world.prefs().get("GoldLevel"), 0) << "the bot smashed nothing in 4 s";
  bot.setEnabled(false);
  // What it held stays held until someone lets go: the script command and the bot's own release do.
  Input& in = level.world.input();
  in.setAxis(InputAxis::MoveX, 0.f);
  in.setAxis(InputAxis::MoveY, 0.f);
  for (InputAction a : {InputAction::Fire, InputAction::Zoom, InputAction::Sprint}) in.setHeld(a, false);
  level.play(0.5f);
  const glm::vec3 stopped = body.placement().position();
  const int score = level.world.prefs().get("GoldLevel");
  level.play(3.f);
  EXPECT_LT(glm::distance(body.placement().position(), stopped), 0.05f);
  EXPECT_EQ(level.world.prefs().get("GoldLevel"), score);
  EXPECT_STREQ(bot.activity(), "off");
}

// Outside a level (the menus) the bot waits and touches nothing; the level it then enters is played.
TEST(AutoPlayerControls, WaitsInTheMenusAndPlaysTheLevelThatFollows) {
  BotLevel level("Main", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}, {"MapAssault", 4}});
  AutoPlayer& bot = level.bot();
  bot.setEnabled(true);
  level.play(2.f);
  EXPECT_STREQ(bot.activity(), "waiting for a level");
  EXPECT_EQ(level.world.input().axis(InputAxis::MoveY), 0.f);
  level.world.loadScene("Loading");
  level.play(3.f);  // the dispatcher waits 2 s
  ASSERT_EQ(level.world.activeSceneName(), "nuke");
  const LevelOutcome outcome = level.play(120.f);
  EXPECT_TRUE(outcome.won) << outcome.summary();
}

// Slow motion would stretch every wait of the level: the bot switches it off with the player's own
// control, and the player's switch shows it.
TEST(AutoPlayerControls, SwitchesSlowMotionOffWithThePlayersControl) {
  BotLevel level("dust", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}});
  level.bot().setEnabled(true);
  FPSPlayer* player = CameraControl::mainPlayer(level.world);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->allowBulletTime);
  level.play(0.2f);
  EXPECT_FALSE(player->allowBulletTime);
}

// One seed and frame time, one game: two runs of the bot end in the same place with the same score.
TEST(AutoPlayerControls, PlaysTheSameGameForTheSameSeed) {
  auto run = [] {
    BotLevel level("proB", {{"Level", 1}, {"Map", 0}, {"LevelUnlock", 1}});
    level.bot().setEnabled(true);
    const LevelOutcome outcome = level.play(12.f);
    const glm::vec3 at = CameraControl::ofMainCamera(level.world)->playerObj->placement().position();
    return std::make_pair(outcome.score, at);
  };
  const auto a = run(), b = run();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
}  // namespace sd
