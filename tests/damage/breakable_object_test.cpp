/*
 * Hits shipped props in a test level and follows the results: falling health, the break, gold
 * added to the GoldLevel key, text on the player's panels, slow motion and sound. The usual order
 * is to open the level with its mode keys, place a prop, step one frame so that it starts with its
 * 50 health, and only then call ApplyDamage. Break and reward are visible as soon as that call
 * returns, while the object itself goes away in the next step. The second argument of ApplyDamage
 * tells an NPC's strike from the player's and so selects the panel.
 */
#include "damage/breakable_object.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "damage/damage_level.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collision_shape.h"
#include "engine/render/mesh_view.h"

namespace sd {
namespace {

using test::DamageLevel;
using test::kFrame;

// The shipped props, each as the levels place them.
const char* const kProps[] = {"prop_crate", "prop_bottle", "prop_chair", "prop_tv", "prop_vase"};

TEST(BreakableObject, ShippedPropsAreUntaggedBreakablesOnLayerZeroWithAShapeASoundAndALook) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  for (const char* name : kProps) {
    SceneObject& prop = l.place(name, {0.f, 0.f, 5.f});
    EXPECT_EQ(prop.layer(), 0) << name;
    EXPECT_EQ(prop.tag(), "Untagged") << name;
    EXPECT_NE(prop.get<BreakableObject>(), nullptr) << name;
    EXPECT_NE(prop.get<CollisionShape>(), nullptr) << name;
    const AudioSource* sound = prop.get<AudioSource>();
    // An assertion, unlike the checks around it, because the next line dereferences the pointer.
    ASSERT_NE(sound, nullptr) << name;
    EXPECT_FALSE(sound->clip.empty()) << name;
    std::vector<MeshView*> looks;
    prop.getAllInChildren<MeshView>(looks);
    EXPECT_GE(looks.size(), 3u) << name << " is a bare block";
  }
}

// Hits add up and a sum of exactly 50 is enough: 20 + 20 + 9 = 49 leaves 1 and the prop stands,
// while a single 50 leaves 0 and breaks it.
TEST(BreakableObject, HealthIsFiftyOnceStartedAndAnyHitsThatReachItBreakIt) {
  struct Case {
    std::vector<float> hits;
    bool broken;
  } cases[] = {
      {{30.f, 30.f}, true}, {{50.f}, true}, {{49.f}, false}, {{20.f, 20.f, 9.f}, false}, {{200.f}, true}};
  for (const Case& c : cases) {
    DamageLevel l;
    l.open({{keys::Level, 2}});
    SceneObject& prop = l.place("prop_crate", {0.f, 0.f, 5.f});
    l.world.step(kFrame);
    auto* breakable = prop.get<BreakableObject>();
    float dealt = 0.f;
    for (float h : c.hits) {
      breakable->ApplyDamage(h, false);
      dealt += h;
    }
    EXPECT_EQ(breakable->broken, c.broken) << dealt;
    // Health is not clamped at zero, so the 200 hit leaves 50 - 200 = -150.
    EXPECT_FLOAT_EQ(breakable->hitPoints, 50.f - dealt);
    // The Ref turns empty when its object is destroyed. After the step below, prop and breakable
    // may dangle, so only the Ref can be asked.
    Ref<SceneObject> kept(&prop);
    l.world.step(kFrame);
    EXPECT_EQ(kept.empty(), c.broken) << "a broken prop is gone at the end of the frame, an intact one stays";
  }
}

TEST(BreakableObject, AHitBeforeThePropStartsWorksOnItsCreationHealth) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  SceneObject& prop = l.place("prop_vase", {0.f, 0.f, 5.f});
  auto* breakable = prop.get<BreakableObject>();
  breakable->ApplyDamage(100.f, false);  // 150 when made
  // The same hit of 100 would break a started prop, which has only 50 health.
  EXPECT_FALSE(breakable->broken);
  l.world.step(kFrame);
  EXPECT_FLOAT_EQ(breakable->hitPoints, 50.f) << "starting sets the health to 50";
}

TEST(BreakableObject, RewardsAreOnlyPaidInScoringModesWhileTheLevelRuns) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, int>> keys;
    bool robotProp;
    bool paid;
  } cases[] = {
      {"timed level", {{keys::Level, 2}}, false, true},
      {"assault", {{keys::Assault, 1}, {keys::Level, 1}}, false, true},
      {"survival", {{keys::SurvivalMode, 1}}, false, false},
      {"free mode", {{keys::FREEMODE, 1}, {keys::Level, 10}}, false, false},
      {"free mode stored as 2", {{keys::FREEMODE, 2}, {keys::Level, 10}}, false, false},
      {"a prop marked robot", {{keys::Level, 2}}, true, false},
  };
  for (const Case& c : cases) {
    DamageLevel l;
    l.open(c.keys);
    SceneObject& prop = l.place("prop_crate", {0.f, 0.f, 5.f});
    prop.get<BreakableObject>()->robot = c.robotProp;
    l.world.step(kFrame);
    // Clears the panels after the start-up frame, so that text read below comes from this hit.
    l.hidePanels();
    const int before = l.key(keys::GoldLevel);
    prop.get<BreakableObject>()->ApplyDamage(60.f, false);
    const int paid = l.key(keys::GoldLevel) - before;
    if (c.paid) {
      // The amount is drawn at random from three values, so the panel is compared with the gold
      // really paid instead of a fixed text.
      EXPECT_TRUE(paid == 50 || paid == 100 || paid == 150) << c.what << ": " << paid;
      EXPECT_EQ(l.panelText(l.player->Score), std::string("+").append(std::to_string(paid))) << c.what;
    } else {
      EXPECT_EQ(paid, 0) << c.what;
      EXPECT_EQ(l.panelText(l.player->Score), "") << c.what;
    }
    EXPECT_TRUE(prop.get<BreakableObject>()->broken) << c.what << ": the prop breaks in every mode";
  }
}

TEST(BreakableObject, NoRewardOnceTheLevelHasEnded) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  SceneObject& prop = l.place("prop_tv", {0.f, 0.f, 5.f});
  l.world.step(kFrame);
  // Set after the start-up frame, with no step before the hit, so the prop starts in a running
  // level and meets the end flag only when it breaks.
  l.world.prefs().set(keys::EndLevel, 1);
  const int before = l.key(keys::GoldLevel);
  prop.get<BreakableObject>()->ApplyDamage(60.f, false);
  EXPECT_EQ(l.key(keys::GoldLevel), before);
  EXPECT_TRUE(prop.get<BreakableObject>()->broken);
}

TEST(BreakableObject, EachRewardComesUpAboutAThirdOfTheTime) {
  DamageLevel l;
  l.open({{keys::Level, 2}});
  std::map<int, int> counts;
  for (int i = 0; i < 300; ++i) {
    SceneObject& prop = l.place("prop_bottle", {0.f, 0.f, 5.f});
    l.world.step(kFrame);
    // Keep the level running: the referee would end it once the score reaches its target.
    l.world.prefs().set(keys::GoldLevel, 0);
    // 50 is exactly lethal for a started prop. The key was zeroed just before, so its value
    // afterwards is the reward itself.
    prop.get<BreakableObject>()->ApplyDamage(50.f, true);
    ++counts[l.key(keys::GoldLevel)];
  }
  // Checked before the loop below, since operator[] would insert any missing reward and raise the
  // size. With 300 draws each reward is expected 100 times with a deviation of about 8, so the
  // limits of 70 and 130 leave more than three deviations.
  EXPECT_EQ(counts.size(), 3u);
  for (int reward : {50, 100, 150}) {
    EXPECT_GT(counts[reward], 70) << reward;
    EXPECT_LT(counts[reward], 130) << reward;
  }
}

TEST(BreakableObject, APlayerBreakShowsOnScoreAndMaySlowTimeAnNpcBreakShowsOnScoreGrannyAndNever) {
  // Forty player breaks at even odds give 20 slow motions on average with a deviation of about
  // 3.2, so the accepted 9 to 31 is wide.
  int playerSlowMotions = 0;
  for (int i = 0; i < 40; ++i) {
    for (bool isgranny : {false, true}) {
      DamageLevel l;
      // A seed of its own makes every round draw differently yet repeat exactly from run to run.
      // Both kinds of hitter get the same seed.
      l.world.random().reseed(100 + i);
      l.open({{keys::Level, 2}});
      SceneObject& prop = l.place("prop_chair", {0.f, 0.f, 5.f});
      l.world.step(kFrame);
      l.hidePanels();
      prop.get<BreakableObject>()->ApplyDamage(80.f, isgranny);
      const Ref<SceneObject>& shown = isgranny ? l.player->ScoreGranny : l.player->Score;
      const Ref<SceneObject>& hidden = isgranny ? l.player->Score : l.player->ScoreGranny;
      EXPECT_NE(l.panelText(shown), "");
      EXPECT_EQ(l.panelText(hidden), "");
      if (isgranny)
        EXPECT_FALSE(l.slowMotionStarted()) << "an NPC's strike never slows time";
      else if (l.slowMotionStarted())
        ++playerSlowMotions;
    }
  }
  // Half the player's breaks, give or take.
  EXPECT_GT(playerSlowMotions, 8);
  EXPECT_LT(playerSlowMotions, 32);
}

TEST(BreakableObject, TwoLethalHitsInOneFramePayOnceAndBreakOnce) {
  DamageLevel l;
  l.open({{keys::Assault, 1}, {keys::Level, 1}});
  SceneObject& prop = l.place("prop_crate", {0.f, 0.f, 5.f});
  l.world.step(kFrame);
  // The result is dropped on purpose: this discards sounds made so far, so the later call returns
  // only those of the break.
  l.newSounds();
  const int before = l.key(keys::GoldLevel);
  auto* breakable = prop.get<BreakableObject>();
  breakable->ApplyDamage(60.f, false);
  const int afterFirst = l.key(keys::GoldLevel);
  // The prop is already broken but still exists until the step, so it can be hit again: 50 - 60 -
  // 60 = -70. This hit counts as an NPC's, which shows that a second hitter is not paid either.
  breakable->ApplyDamage(60.f, true);
  EXPECT_GT(afterFirst, before);
  EXPECT_EQ(l.key(keys::GoldLevel), afterFirst);
  EXPECT_FLOAT_EQ(breakable->hitPoints, -70.f) << "health keeps falling";
  l.world.step(kFrame);
  int breakSounds = 0;
  for (const auto& s : l.newSounds())
    if (s.clip == "break_wood") {
      ++breakSounds;
      EXPECT_NEAR(s.position.z, 5.f, 1e-4f) << "heard where the prop stood";
    }
  EXPECT_EQ(breakSounds, 1) << "the break sound plays once and outlives the prop";
}

}  // namespace
}  // namespace sd
