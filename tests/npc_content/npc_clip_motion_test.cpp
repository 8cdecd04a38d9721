// The clips of the shipped NPC templates are real motions of the body parts: played through time on a
// copy of each template, they swing the limbs the way a person watching expects (legs and arms on
// "walk", more and faster on "run", arms striking on "shoot", the body going down on "die"), and the
// state machines turn the brain's parameters into those clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "damage/location_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc_content/npc_templates.h"

namespace sd {
namespace {

using test::kHumanoids;
using test::kZoneNames;
using test::NpcKind;

constexpr float kFrame = 1.f / 60.f;

float angleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.f * std::acos(d));
}

// What a clip did to each zone while it played: the largest turn away from the rest pose, the total
// turning per second, and the lowest the hips came.
struct Motion {
  std::map<std::string, float> largestTurn;    // degrees from rest
  std::map<std::string, float> turnPerSecond;  // degrees of travel per second
  float lowestHips = 1e9f;
  float hipsAtEnd = 0;
};

struct NpcClips : ::testing::Test {
  World world;
  void SetUp() override { world.content().setRoot(SMASHDOWN_SOURCE_CONTENT); }

  SceneObject& spawn(const NpcKind& kind) {
    SceneObject* original = world.content().templateObject(kind.templateName);
    EXPECT_NE(original, nullptr);
    SceneObject& npc = world.instantiate(*original, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    world.step(kFrame);  // the brain's enable set-up runs; without a navigation mesh it stays inert
    return npc;
  }

  static SceneObject& animated(SceneObject& npc, const NpcKind& kind) {
    return kind.zonesOnRoot ? npc : *npc.child(0);
  }

  Motion play(SceneObject& npc, const NpcKind& kind, const std::string& clip, float seconds) {
    SceneObject& model = animated(npc, kind);
    AnimationPlayer* player = model.get<AnimationPlayer>();
    EXPECT_NE(player, nullptr);
    // The rest pose is the pose of the template itself.
    SceneObject* original = world.content().templateObject(kind.templateName);
    SceneObject& restModel = kind.zonesOnRoot ? *original : *original->child(0);
    player->stop();
    player->play(clip);
    Motion m;
    std::map<std::string, glm::quat> last;
    for (const char* zone : kZoneNames) last[zone] = model.findChild(zone)->placement().localRotation();
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      world.step(kFrame);
      for (const char* zone : kZoneNames) {
        const SceneObject* part = model.findChild(zone);
        const glm::quat now = part->placement().localRotation();
        const glm::quat rest = restModel.findChild(zone)->placement().localRotation();
        m.largestTurn[zone] = std::max(m.largestTurn[zone], angleBetween(now, rest));
        m.turnPerSecond[zone] += angleBetween(now, last[zone]) / seconds;
        last[zone] = now;
      }
      const float hips = model.findChild("Hips")->placement().position().y;
      m.lowestHips = std::min(m.lowestHips, hips);
      m.hipsAtEnd = hips;
    }
    return m;
  }
};

TEST_F(NpcClips, EveryHumanoidHasTheClipsTheBrainPlays) {
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject& npc = spawn(kind);
    AnimationPlayer* player = animated(npc, kind).get<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    for (const char* clip : {"idle", "walk", "run", "shoot", "gshot", "die", "crawling", "crawlingattack"}) {
      EXPECT_TRUE(player->hasClip(clip)) << clip;
      EXPECT_GT(player->clipLength(clip), 0.2f) << clip;
    }
  }
}

TEST_F(NpcClips, WalkAndRunSwingLegsAndArmsAndRunIsFaster) {
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject& npc = spawn(kind);
    const Motion walk = play(npc, kind, "walk", 2.f);
    const Motion run = play(npc, kind, "run", 2.f);
    for (const char* leg : {"LegL", "LegR"}) {
      EXPECT_GT(walk.largestTurn.at(leg), 12.f) << leg << " barely moves on walk";
      EXPECT_GT(run.largestTurn.at(leg), walk.largestTurn.at(leg) * 1.3f) << leg << " swings no wider on run";
      EXPECT_GT(run.turnPerSecond.at(leg), walk.turnPerSecond.at(leg) * 1.5f)
          << leg << " is not faster on run";
    }
    for (const char* arm : {"ArmL", "ArmR"}) {
      EXPECT_GT(walk.largestTurn.at(arm), 3.f) << arm << " does not move on walk";
      EXPECT_GT(run.largestTurn.at(arm), walk.largestTurn.at(arm)) << arm;
    }
  }
}

TEST_F(NpcClips, StrikesHitsDeathAndCrawlMoveTheirParts) {
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject& npc = spawn(kind);
    const float standingHips = animated(npc, kind).findChild("Hips")->placement().position().y;

    const Motion shoot = play(npc, kind, "shoot", 0.8f);
    EXPECT_GT(shoot.largestTurn.at("ArmR"), 20.f) << "the striking arm stays still on shoot";
    EXPECT_GT(shoot.largestTurn.at("Chest"), 3.f) << "the body does not go into the strike";

    const Motion gshot = play(npc, kind, "gshot", 0.45f);
    EXPECT_GT(gshot.largestTurn.at("Chest"), 8.f) << "a hit does not jolt the body";

    const Motion die = play(npc, kind, "die", 3.f);
    EXPECT_LT(die.hipsAtEnd, standingHips * 0.5f) << "the dead NPC is not down, or gets up again";
    EXPECT_GT(die.largestTurn.at("Chest"), 60.f) << "the body does not fall over";

    const Motion crawl = play(npc, kind, "crawling", 1.6f);
    EXPECT_LT(crawl.lowestHips, standingHips * 0.5f) << "a crawling NPC is not on the ground";
    EXPECT_GT(crawl.turnPerSecond.at("ArmL"), 40.f) << "the arms do not pull the body along";

    const Motion crawlAttack = play(npc, kind, "crawlingattack", 0.8f);
    EXPECT_LT(crawlAttack.lowestHips, standingHips * 0.5f);
    EXPECT_GT(crawlAttack.largestTurn.at("ArmR"), 60.f);
  }
}

// The brain drives state-animator kinds through the parameters; each must bring up its clip, the
// attack over the locomotion.
TEST_F(NpcClips, StateMachinesTurnTheBrainsParametersIntoClips) {
  struct Case {
    std::vector<const char*> trueParameters;
    const char* clip;
  };
  const std::vector<Case> cases = {
      {{"Idle"}, "idle"},       {{"Walk"}, "walk"},           {{"Run"}, "run"},
      {{"Attacking"}, "shoot"}, {{"Walk", "Shoot"}, "shoot"}, {{"Run", "Attacking"}, "shoot"}};
  for (const NpcKind& kind : kHumanoids) {
    if (!kind.stateAnimator) continue;
    SCOPED_TRACE(kind.templateName);
    SceneObject& npc = spawn(kind);
    SceneObject& model = animated(npc, kind);
    StateAnimator* animator = model.get<StateAnimator>();
    AnimationPlayer* player = model.get<AnimationPlayer>();
    ASSERT_TRUE(animator && player);
    for (const Case& c : cases) {
      for (const char* p : {"Idle", "Walk", "Run", "Attacking", "Shoot"}) animator->setBool(p, false);
      for (const char* p : c.trueParameters) animator->setBool(p, true);
      world.step(kFrame);
      world.step(kFrame);
      EXPECT_EQ(player->currentClip(), c.clip) << "with " << c.trueParameters.front();
      // Let the strike run out before the next case.
      for (const char* p : {"Attacking", "Shoot"}) animator->setBool(p, false);
      animator->setBool("Idle", true);
      for (int i = 0; i < 60; ++i) world.step(kFrame);
    }
  }
}

// Brian sleeps until shot: the hit that wakes him (the player's impact switches the brain on, then calls
// the zone) jolts him with "gshot" and shows his scream once.
TEST_F(NpcClips, BrianWakesWithAJoltAndAScream) {
  const NpcKind& brianKind = kHumanoids[6];
  ASSERT_STREQ(brianKind.templateName, "npc_brian");
  SceneObject& brian = spawn(brianKind);
  AI* brain = brian.get<AI>();
  ASSERT_NE(brain, nullptr);
  SceneObject* scream = brian.findChild("Scream");
  ASSERT_NE(scream, nullptr);
  EXPECT_FALSE(scream->activeSelf());

  brain->setEnabled(true);
  brain->brian = true;
  LocationDamage* chest = brian.findChild("Chest")->get<LocationDamage>();
  ASSERT_NE(chest, nullptr);
  chest->hitbrian();
  world.step(kFrame);
  AnimationPlayer* player = brian.get<AnimationPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isPlaying("gshot"));
  EXPECT_TRUE(scream->activeSelf()) << "the scream does not show";
}

}  // namespace
}  // namespace sd
