/*
 * Opens a level with chosen saved settings in a World of its own for each case, steps it frame by
 * frame and checks the player, the HUD objects, the clock and the settings written back. The
 * settings go into Level::open() because the player's set-up acts on them, and open() must run
 * before the player pointer is used. The tests then act through simulated input, direct calls or
 * written fields, and run frames until the effect is due. Waits are measured by counting frames,
 * sixty to the second.
 */
#include "player/fps_player.h"

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/ui/ui_elements.h"
#include "game_state/keys.h"
#include "player/move_player_and_camera.h"
#include "player/player_weapons.h"
#include "player/screen_fade.h"
#include "support/level_world.h"

namespace sd {
namespace {

// The player pointer is null until open() has run and belongs to the world, so it is valid only as
// long as this struct. open() steps one frame before the lookup, so the checks see the scene after
// its first update.
struct Level {
  World world;
  FPSPlayer* player = nullptr;
  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    test::openLevel(world, keys);
    world.step(test::kFrame);
    player = world.findPath("/Level/Player")->get<FPSPlayer>();
  }
  bool active(const char* path) { return world.findPath(path)->activeInHierarchy(); }
  float barFill() { return world.findPath("/Level/HUD/HealthBar/Fill")->get<UiImage>()->fillAmount; }
};

// Both modes count as on at exactly 1: the cases with a 2 expect the same invulnerable player
// without a health bar as the case with zeros.
TEST(PlayerSetUp, MortalWithHealthBarOnlyInSurvivalAndAssault) {
  struct Case {
    int survival, assault;
    bool mortal;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {2, 0, false}, {0, 2, false}};
  for (const Case& c : cases) {
    Level l;
    l.open({{keys::SurvivalMode, c.survival}, {keys::Assault, c.assault}, {keys::Level, 2}});
    EXPECT_EQ(l.player->invulnerable, !c.mortal) << c.survival << "/" << c.assault;
    EXPECT_EQ(l.active("/Level/HUD/HealthBar"), c.mortal);
    // Half of the damage reaches a mortal player: 100 - 30 / 2 = 85, which the bar shows as a fill
    // of 0.85. An invulnerable one keeps 100.
    l.player->ApplyDamage(30.f, nullptr, false);
    EXPECT_FLOAT_EQ(l.player->hitPoints, c.mortal ? 85.f : 100.f);
    if (c.mortal) {
      EXPECT_FLOAT_EQ(l.barFill(), 0.85f);
    }
  }
}

// Outside survival either toggle gives one granny. In survival the stored wave decides instead,
// except that level 1 starts with five and stores that 5; a wave outside 1..5 stays stored as it
// was.
TEST(PlayerSetUp, GranniesPerMode) {
  struct Case {
    int survival, level, grannyToggle, granny1, initWave;
    int expectedGrannies;
    int expectedInitWave;
  } cases[] = {
      {0, 3, 0, 0, 0, 0, 0},   {0, 3, 1, 0, 0, 1, 0},
      {0, 3, 0, 1, 0, 1, 0},   {1, 1, 0, 0, 0, 5, 5},  // a survival run starts with five
      {1, 3, 0, 0, 2, 2, 2},                           // the survivors of the level before
      {1, 3, 1, 1, 0, 0, 0},                           // toggles do not count in survival
      {1, 3, 0, 0, 6, 0, 6},                           // anything outside 1..5 enables none
      {1, 3, 0, 0, -1, 0, -1},
  };
  for (const Case& c : cases) {
    Level l;
    // The count begins at a leftover 4, so a set-up that did not reset it would end at 9 instead
    // of 5 when five grannies count themselves in.
    l.open({{keys::SurvivalMode, c.survival},
            {keys::Level, c.level},
            {keys::Granny, c.grannyToggle},
            {keys::Granny1, c.granny1},
            {keys::Grannyinitwave, c.initWave},
            {keys::Grannynumber, 4}});
    int active = 0;
    for (int i = 0; i < 5; ++i) {
      const bool on = l.active(("/Granny" + std::to_string(i)).c_str());
      active += on;
      if (on) {
        // Together with the total below, this pins down which ones are on: with two expected, only
        // Granny0 and Granny1 may be active.
        EXPECT_LT(i, c.expectedGrannies) << "grannies are enabled in order";
      }
    }
    EXPECT_EQ(active, c.expectedGrannies) << "survival " << c.survival << " level " << c.level;
    // The set-up writes 0; each granny it enables then counts itself in and shows the counter.
    EXPECT_EQ(l.world.prefs().get(keys::Grannynumber), c.expectedGrannies);
    EXPECT_EQ(l.world.prefs().get(keys::Grannyinitwave), c.expectedInitWave);
    // Survival shows the counter even with no granny, as x0; otherwise it appears only when a
    // granny is enabled.
    EXPECT_EQ(l.active("/Level/HUD/Grannys"), c.survival == 1 || c.expectedGrannies > 0);
    if (c.survival == 1) {
      EXPECT_EQ(l.world.findPath("/Level/HUD/Grannys/Count")->get<UiText>()->text,
                fmt::format("x{}", c.expectedGrannies));
    }
  }
}

TEST(PlayerSetUp, TouchKeyHidesTheReloadButton) {
  for (int touch : {0, 1, 2}) {
    Level l;
    l.open({{keys::touch, touch}});
    EXPECT_EQ(l.active("/Level/HUD/ReloadButton"), touch != 1);
  }
}

TEST(PlayerDamage, LowLifeAndDeathIntoTheLosePanel) {
  Level l;
  // Survival makes the player mortal; without such a mode the hits below would leave the health at
  // 100.
  l.open({{keys::SurvivalMode, 1}});
  l.player->ApplyDamage(150.f, nullptr, true);  // 100 - 75 = 25
  EXPECT_FLOAT_EQ(l.player->hitPoints, 25.f);
  EXPECT_TRUE(l.player->lowlife);
  // Written directly so that the next hit ends between 0 and 1: 1.2 - 1.6 / 2 = 0.4. Death comes
  // with a small positive rest, not only at zero.
  l.player->hitPoints = 1.2f;
  l.player->ApplyDamage(1.6f, nullptr, false);  // 0.4 left: dies
  EXPECT_FLOAT_EQ(l.player->hitPoints, 0.4f);
  EXPECT_EQ(l.player->otherfx->clip, "die");
  EXPECT_FALSE(l.player->bulletTimeActive);
  const float healthAtDeath = l.player->hitPoints;
  l.player->ApplyDamage(50.f, nullptr, false);  // the dead take no more damage
  EXPECT_FLOAT_EQ(l.player->hitPoints, healthAtDeath);
  ScreenFade* fade = l.world.findComponent<ScreenFade>();
  ASSERT_NE(fade, nullptr);
  test::runFrames(l.world, 60);  // one second
  EXPECT_FALSE(l.active("/Level/HUD/Lose"));
  // A linear fade over 2.5 seconds stands at 0.4 after one second; the tolerance of 0.02 equals
  // three frames of fading.
  EXPECT_NEAR(fade->alpha(), 1.f / 2.5f, 0.02f);
  // This makes 121 frames since the death, one more than two seconds, by which time the panel must
  // be up.
  test::runFrames(l.world, 61);
  EXPECT_TRUE(l.active("/Level/HUD/Lose"));
  EXPECT_EQ(l.world.prefs().get(keys::EndLevel), 1);
}

TEST(PlayerDamage, TheDeadDieOnceAndDoNotHeal) {
  Level l;
  l.open({{keys::SurvivalMode, 1}});
  // With no delay and a fast rate, a dead player who still healed would gain health during the 150
  // frames below, so unchanged hit points show that regeneration has stopped.
  l.player->healthRegenDelay = 0.f;
  l.player->healthRegenRate = 100.f;
  l.player->hitPoints = 1.2f;
  l.player->ApplyDamage(1.6f, nullptr, false);  // 0.4 left
  const float healthAtDeath = l.player->hitPoints;
  ASSERT_LT(healthAtDeath, 1.f);
  l.player->Die();  // a second call, as a starvation step would make it
  test::runFrames(l.world, 150);
  EXPECT_EQ(l.player->hitPoints, healthAtDeath);
  EXPECT_FLOAT_EQ(l.barFill(), healthAtDeath / 100.f);
  std::vector<ScreenFade*> fades;
  l.world.findAllComponents(fades, true);
  // A death that ran twice would leave a second fade and a second "die" sound, so both are
  // counted.
  EXPECT_EQ(fades.size(), 1u);
  int deathSounds = 0;
  for (const AudioPlayRecord& play : l.world.service<AudioService>()->recorder()->plays())
    deathSounds += play.clip == "die";
  EXPECT_EQ(deathSounds, 1);
  EXPECT_TRUE(l.active("/Level/HUD/Lose"));
}

TEST(PlayerDamage, RegenerationAfterTheDelayClearsLowLife) {
  Level l;
  l.open({{keys::Assault, 1}});
  l.player->healthRegenDelay = 0.5f;
  l.player->healthRegenRate = 100.f;
  // 100 - 160 / 2 leaves 20, which sets the low-life flag.
  l.player->ApplyDamage(160.f, nullptr, false);
  EXPECT_TRUE(l.player->lowlife);
  test::runFrames(l.world, 20);
  EXPECT_FLOAT_EQ(l.player->hitPoints, 20.f);  // still within the delay
  // Now 80 frames, about 1.33 s, have passed since the hit, which leaves some 0.83 s of healing
  // after the delay.
  test::runFrames(l.world, 60);
  EXPECT_GT(l.player->hitPoints, 75.f);
  EXPECT_FALSE(l.player->lowlife);
  EXPECT_FLOAT_EQ(l.barFill(), l.player->hitPoints / 100.f);
}

TEST(BulletTime, RunsOnceWithoutExtensionAndEndsWhenSwitchedOff) {
  Level l;
  l.open({});
  // The flag is checked below before any frame has run, so starting the routine must run its first
  // part at once. That is how the second start finds a bullet time already in progress.
  l.player->startRoutine("ActivateBulletTime", l.player->ActivateBulletTime(1.f));
  l.player->startRoutine("ActivateBulletTime", l.player->ActivateBulletTime(5.f));  // ends at once
  EXPECT_TRUE(l.player->bulletTimeActive);
  test::runFrames(l.world, 20);
  EXPECT_LT(l.world.time().timeScale(), 0.9f);
  // One game second later (slow frames take longer), the first and only bullet time is over.
  for (int i = 0; i < 600 && l.player->bulletTimeActive; ++i) l.world.step(test::kFrame);
  EXPECT_FALSE(l.player->bulletTimeActive);
  // Three seconds lies between the two requested durations, so it tells which of them ran.
  EXPECT_LT(l.world.time().time(), 3.0);  // not the five seconds of the second call
  test::runFrames(l.world, 120);
  EXPECT_FLOAT_EQ(l.world.time().timeScale(), 1.f);

  // Pressing the switch while a bullet time runs does nothing; switched off, a new one ends after one wait.
  l.player->startRoutine("ActivateBulletTime", l.player->ActivateBulletTime(10.f));
  l.world.input().tap(InputAction::BulletTime);
  l.world.step(test::kFrame);
  EXPECT_TRUE(l.player->allowBulletTime);
  // The key has no effect during a bullet time, so the field is written directly.
  l.player->allowBulletTime = false;
  // Seven frames, about 0.12 s, are enough although ten seconds were asked for.
  test::runFrames(l.world, 7);
  EXPECT_FALSE(l.player->bulletTimeActive);
}

TEST(BulletTime, SwitchTogglesTheIndicators) {
  Level l;
  l.open({});
  EXPECT_TRUE(l.active("/Level/HUD/BulletOn"));
  l.world.input().tap(InputAction::BulletTime);
  l.world.step(test::kFrame);
  EXPECT_FALSE(l.player->allowBulletTime);
  EXPECT_TRUE(l.active("/Level/HUD/BulletOff"));
  EXPECT_FALSE(l.active("/Level/HUD/BulletOn"));
  // A frame without a tap lies between the two, so the second one counts as a new press.
  l.world.step(test::kFrame);
  l.world.input().tap(InputAction::BulletTime);
  l.world.step(test::kFrame);
  EXPECT_TRUE(l.player->allowBulletTime);
  EXPECT_TRUE(l.active("/Level/HUD/BulletOn"));
  EXPECT_FALSE(l.active("/Level/HUD/BulletOff"));
}

TEST(PauseKey, StopsAndRestoresTheClock) {
  Level l;
  l.open({});
  l.world.input().tap(InputAction::Pause);
  l.world.step(test::kFrame);
  EXPECT_TRUE(l.player->paused);
  EXPECT_EQ(l.world.time().timeScale(), 0.f);
  EXPECT_TRUE(l.active("/Level/HUD/Pause"));
  // The time scale is 0 here, yet the steps must still handle input, or the key could not end the
  // pause.
  l.world.step(test::kFrame);
  l.world.input().tap(InputAction::Pause);
  l.world.step(test::kFrame);
  EXPECT_FALSE(l.player->paused);
  EXPECT_EQ(l.world.time().timeScale(), 1.f);
  EXPECT_FALSE(l.active("/Level/HUD/Pause"));
}

TEST(Destroysound, PitchIsRandomOnlyWithTheSwitchOff) {
  Level l;
  l.open({});
  l.player->allowBulletTime = false;
  l.player->Destroysound();
  EXPECT_EQ(l.player->otherfx2->clip, "gasp");
  EXPECT_GE(l.player->otherfx2->pitch, 0.8f);
  EXPECT_LE(l.player->otherfx2->pitch, 1.0f);
  l.player->allowBulletTime = true;
  // With the switch on, the pitch takes the time scale in the next frame, without another call of
  // Destroysound.
  l.world.time().setTimeScale(0.5f);
  l.world.step(test::kFrame);
  EXPECT_FLOAT_EQ(l.player->otherfx2->pitch, 0.5f);
}

TEST(StartPosition, FirstLevelAlwaysStartsAtTheFirstPosition) {
  struct Case {
    int level;
    std::uint64_t seed;
  } cases[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1},
               {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}};
  std::set<int> picked;
  for (const Case& c : cases) {
    Level l;
    // Seeding comes before open(), so that every draw from the level's opening onwards depends on
    // the case's seed.
    l.world.random().reseed(c.seed);
    l.open({{keys::Level, c.level}});
    auto* mover = l.world.findPath("/Level/Player")->get<MovePlayerAndCamera>();
    const glm::vec3 before = l.world.findPath("/Level/Player")->placement().position();
    test::runFrames(l.world, 30);
    EXPECT_EQ(l.world.findPath("/Level/Player")->placement().position(), before) << "the move waits a second";
    // With the frame stepped by open() this makes 71, just past the one-second wait.
    test::runFrames(l.world, 40);
    const glm::vec3 at = l.world.findPath("/Level/Player")->placement().position();
    // Stays -1 unless a start position lies within a millimetre of the player.
    int index = -1;
    for (int i = 0; i < 4; ++i) {
      glm::vec3 start;
      ASSERT_TRUE(mover->startPoint(i, start));
      if (glm::length(start - at) < 1e-3f) index = i;
    }
    ASSERT_GE(index, 0) << "the player stands on a start position";
    if (c.level == 1)
      EXPECT_EQ(index, 0);
    else
      picked.insert(index);
  }
  // Level 2 is tried with seven fixed seeds, so the result is repeatable; two different starts
  // among them are enough.
  EXPECT_GT(picked.size(), 1u) << "other levels pick among the four";
}

TEST(StartPosition, FewerThanFourPositionsAreReportedAndTheGivenOnesStillServe) {
  struct Case {
    int level;
    std::size_t positions;
    bool movesToFirst;  // else the player stays where it stands
  } cases[] = {{1, 1, true}, {1, 3, true}, {2, 0, false}};
  for (const Case& c : cases) {
    Level l;
    // Level::open() would step a frame, but movePos has to be shortened before the mover's first
    // update. The struct's player pointer stays null in this test.
    test::openLevel(l.world, {{keys::Level, c.level}});
    SceneObject* body = l.world.findPath("/Level/Player");
    auto* mover = body->get<MovePlayerAndCamera>();
    mover->movePos.resize(c.positions);
    glm::vec3 first{0.f};
    if (c.positions > 0) {
      ASSERT_TRUE(mover->startPoint(0, first));
    }
    test::runFrames(l.world, 30);  // the body settles on the ground; the move waits a second
    const glm::vec3 before = body->placement().position();
    test::runFrames(l.world, 40);
    EXPECT_TRUE(l.world.log().contains("needs four start positions but has " + std::to_string(c.positions)))
        << c.positions;
    const glm::vec3 at = body->placement().position();
    if (c.movesToFirst) {
      EXPECT_LT(glm::length(at - first), 1e-3f) << c.positions;
    } else {
      EXPECT_EQ(at, before);
    }
  }
}

TEST(Weapons, OnlyOwnedWeaponsCanBeSelectedAndFiringSpendsAmmo) {
  Level l;
  l.open({{keys::Weapon, 5}, {keys::Weapon2, 8}});
  test::runFrames(l.world, 2);
  auto* weapons = l.world.findPath("/Level/Player/MainCamera/Weapons")->get<PlayerWeapons>();
  // Owned: fists (0), AK47 (5), Bow (8). Cycling visits exactly those.
  std::set<int> visited;
  // Six steps go round the three owned weapons twice.
  for (int i = 0; i < 6; ++i) {
    weapons->SelectNext();
    visited.insert(weapons->currentWeapon);
    EXPECT_TRUE(weapons->CurrentWeaponBehaviorComponent->haveWeapon);
  }
  EXPECT_EQ(visited, (std::set<int>{0, 5, 8}));
  EXPECT_FALSE(weapons->SelectWeapon(2));  // the M1911 was not chosen
  ASSERT_TRUE(weapons->SelectWeapon(5));
  WeaponBehavior* ak = weapons->CurrentWeaponBehaviorComponent.get();
  const int ammo = ak->ammo;
  l.world.input().setHeld(InputAction::Fire, true);
  test::runFrames(l.world, 30);  // half a second at 0.1 s per shot
  l.world.input().setHeld(InputAction::Fire, false);
  // 0.5 s at 0.1 s per shot is five shots; one more or less allows for how the interval falls on
  // the frames.
  EXPECT_GE(ammo - ak->ammo, 4);
  EXPECT_LE(ammo - ak->ammo, 6);
  EXPECT_EQ(ak->shotsFired, ammo - ak->ammo);
}

}  // namespace
}  // namespace sd
