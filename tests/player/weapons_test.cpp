/*
 * Drives the player's weapons through simulated input and world time, then checks what came of it:
 * damage dealt, view kick, ammunition, projectiles in flight and clips played. A test arms a
 * weapon by its number, lets the world run a moment, fires, and runs on for as long as the effect
 * needs before reading state. Nothing moves between those calls, so the run lengths are part of
 * what is checked. Targets are ExplosiveObject components given far more hit points than a shot
 * removes, which makes lost hit points a damage meter. Rockets and grenades carry the same
 * component type, so a search for them also finds such targets.
 */
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "game_state/keys.h"
#include "player/arrow_object.h"
#include "player/explosive_object.h"
#include "support/player_range.h"

namespace sd {
namespace {

constexpr float kEye = 1.6f;  // eye height of the standing rig on the range floor

// A board of small cells facing the player at eye height, each one soaking up damage without ever
// going off: a cell's damage taken tells where shots landed.
struct Board {
  // Integer division puts the same number of cells on either side of the middle one: 25 across
  // gives half = 12, indices -12 to 12 and a board reaching 1.25 m each way. An even count is
  // rounded up to the next odd one, since 24 also gives 12. Cell (0, 0) sits exactly on the aim
  // line.
  Board(test::PlayerRange& range, float distance, int cellsAcross, float cell = 0.1f) : size(cell) {
    half = cellsAcross / 2;
    for (int iy = -half; iy <= half; ++iy)
      for (int ix = -half; ix <= half; ++ix) {
        SceneObject& o = range.box("Cell", {ix * cell, kEye + iy * cell, distance}, {cell, cell, 0.05f});
        auto& soak = o.add<ExplosiveObject>();
        soak.hitPoints = kSoak;
        cells.push_back({&soak, ix, iy});
      }
  }
  // Damage from rays that miss the board is absent here, so comparing this sum with the expected
  // damage also proves that no ray went wide.
  float total() const {
    float sum = 0.f;
    for (const Cell& c : cells) sum += kSoak - c.charge->hitPoints;
    return sum;
  }
  int cellsHit() const {
    int n = 0;
    for (const Cell& c : cells) n += c.charge->hitPoints < kSoak;
    return n;
  }
  // Farthest hit from the aim point, metres.
  float widest() const {
    // Measured to the centre of the cell, not to the point struck, so a ray can really land up to
    // half a cell diagonal farther out, about 0.071 m with 0.1 m cells.
    float r = 0.f;
    for (const Cell& c : cells)
      if (c.charge->hitPoints < kSoak) r = std::max(r, size * std::sqrt(float(c.x * c.x + c.y * c.y)));
    return r;
  }
  float takenAt(int x, int y) const {
    for (const Cell& c : cells)
      if (c.x == x && c.y == y) return kSoak - c.charge->hitPoints;
    // A cell outside the grid reads the same as one that was not hit.
    return 0.f;
  }
  // Large enough that no cell runs out, yet floats near 1e6 are still 0.0625 apart, so
  // whole-number damage is subtracted exactly and the sums can be compared closely.
  static constexpr float kSoak = 1e6f;
  struct Cell {
    // Not owned: the component belongs to an object in the range's world, so a Board must not be
    // used after its PlayerRange is gone.
    ExplosiveObject* charge;
    int x, y;
  };
  std::vector<Cell> cells;
  float size;
  int half = 0;
};

TEST(Guns, RaysLeaveTheViewCentreWithinTheWeaponsSpreadAndCarryItsDamage) {
  struct Case {
    const char* what;
    int weapon;
    bool zoom;
    int shots;
    // Counted over all shots of the case: one shotgun shot sends 8, three sniper shots send one
    // each.
    int pellets;   // rays that must land on the board
    float cone;    // degrees of the widest ray
    int minCells;  // distinct cells hit at least
  } cases[] = {
      {"shotgun from the hip", 3, false, 1, 8, 6.f, 4},
      {"sniper through the scope", 7, true, 3, 3, 0.02f, 1},
      {"rifle zoomed", 5, true, 3, 3, 0.7f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PlayerRange range;
    Board board(range, 5.f, 25);
    WeaponBehavior& w = range.arm(c.weapon);
    if (c.zoom) range.world.input().setHeld(InputAction::Zoom, true);
    range.run(1.f);
    for (int i = 0; i < c.shots; ++i) {
      range.press(InputAction::Fire);
      range.run(w.fireRate + 1.f);  // and the view settles from the recoil
    }
    EXPECT_FLOAT_EQ(board.total(), float(c.pellets * w.damage))
        << "every ray on the board, the weapon's damage each";
    // The cone's radius at 5 m, plus 0.08 m because widest() measures to cell centres. For 6
    // degrees that is 0.526 + 0.08 = 0.606 m; for 0.02 degrees it is 0.082 m, less than one cell,
    // so only the middle cell may be hit.
    EXPECT_LE(board.widest(), 5.f * std::tan(glm::radians(c.cone)) + 0.08f);
    // The lower bound catches the opposite error: pellets that all follow one line would pass the
    // cone check but not the shotgun's four cells.
    EXPECT_GE(board.cellsHit(), c.minCells);
    if (c.cone < 0.1f) {
      EXPECT_FLOAT_EQ(board.takenAt(0, 0), float(c.shots * w.damage)) << "dead centre";
    }
  }
}

TEST(Guns, RecoilKicksTheViewUpAndItSettlesBack) {
  test::PlayerRange range;
  WeaponBehavior& ak = range.arm(5);
  range.run(0.5f);
  const float pitch = range.view->pitch;
  range.press(InputAction::Fire);
  EXPECT_EQ(ak.shotsFired, 1);
  // Only half the recoil is required, which leaves room for the view to have begun settling during
  // the frames that the press itself takes.
  EXPECT_LT(range.view->pitch, pitch - 0.5f * ak.recoil) << "up (pitch is positive downwards)";
  range.run(1.f);
  EXPECT_NEAR(range.view->pitch, pitch, 1e-3f);
}

TEST(Guns, AnEmptyClipReloadsForTheReloadTimeBeforeTheNextShot) {
  test::PlayerRange range;
  WeaponBehavior& pistol = range.arm(2);
  const int carried = pistol.ammo;
  for (int i = 0; i < pistol.bulletsPerClip; ++i) {
    range.press(InputAction::Fire);
    range.run(pistol.fireRate);
  }
  EXPECT_EQ(pistol.bulletsLeft, 0);
  // The carried count drops with each shot, not at the reload, so it includes the rounds in the
  // clip.
  EXPECT_EQ(pistol.ammo, carried - pistol.bulletsPerClip);
  range.press(InputAction::Fire);  // the trigger on an empty clip starts the reload
  EXPECT_TRUE(pistol.reloading);
  const int shots = pistol.shotsFired;
  // Stops 0.2 s short of the end so that the next press falls inside the reload; the 0.3 s after
  // it then passes the end by at least 0.1 s.
  range.run(pistol.reloadTime - 0.2f);
  range.press(InputAction::Fire);
  EXPECT_EQ(pistol.shotsFired, shots) << "no shot while reloading";
  range.run(0.3f);
  EXPECT_FALSE(pistol.reloading);
  EXPECT_EQ(pistol.bulletsLeft, pistol.bulletsPerClip);
  range.press(InputAction::Fire);
  EXPECT_EQ(pistol.shotsFired, shots + 1);
}

TEST(Melee, ABlowLandsWithinReachAcrossTheArcOfTheWeapon) {
  struct Case {
    const char* what;
    int weapon;
    float distance;
    float sideAngle;  // degrees off the view centre of the two side targets; 0 for none
    int struck;       // targets hit
  } cases[] = {
      {"knife within reach", 1, 1.5f, 0, 1},
      {"knife out of reach", 1, 2.5f, 0, 0},
      {"katana sweeps both sides", 9, 1.5f, 35, 3},
      {"knife too narrow for the sides", 1, 1.5f, 35, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PlayerRange range;
    std::vector<ExplosiveObject*> targets;
    // Places a post on a circle around the player, so the side posts differ from the middle one in
    // angle but not in reach: 35 degrees at 1.5 m gives x = 0.86, z = 1.23.
    auto post = [&](float degrees) {
      const float a = glm::radians(degrees);
      SceneObject& o =
          range.box("Post", {std::sin(a) * c.distance, kEye, std::cos(a) * c.distance}, {0.3f, 2, 0.3f});
      auto& soak = o.add<ExplosiveObject>();
      soak.hitPoints = 1000.f;
      targets.push_back(&soak);
    };
    post(0);
    if (c.sideAngle > 0) {
      post(-c.sideAngle);
      post(c.sideAngle);
    }
    WeaponBehavior& w = range.arm(c.weapon);
    range.run(0.5f);
    range.press(InputAction::Fire);
    EXPECT_TRUE(w.meleeActive);
    // The blow lands this long after the trigger, not on the press, so hit points read any earlier
    // would still be full.
    range.run(w.meleeSwingDelay);
    int struck = 0;
    for (ExplosiveObject* t : targets) {
      if (t->hitPoints < 1000.f) {
        ++struck;
        // A target struck again in a later frame of the same swing would show a multiple of the
        // damage and fail here.
        EXPECT_FLOAT_EQ(1000.f - t->hitPoints, float(w.damage)) << "one blow each";
      }
    }
    EXPECT_EQ(struck, c.struck);
    EXPECT_EQ(w.ammo, 0) << "a swing spends nothing";
  }
}

TEST(Melee, AGuardTakesItsShareOfTheDamageAndKeepsLowLifeAway) {
  struct Case {
    int weapon;
    bool guard;
    // With a share of 0.15 the loss is 2.25, with 0.4 it is 6. Weapon 5 loses the full 15 with the
    // same button held, as it has no guard, and weapon 13 loses 15 when the button is not held.
    float lost;  // health lost to a 30-point attack: half of it, times the guard's share
  } cases[] = {{13, true, 15.f * 0.15f}, {13, false, 15.f}, {9, true, 15.f * 0.4f}, {5, true, 15.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " guard " << c.guard);
    test::PlayerRange range({{keys::SurvivalMode, 1}});
    range.arm(c.weapon);
    // Guarding shares the input action that zooms a gun.
    if (c.guard) range.world.input().setHeld(InputAction::Zoom, true);
    range.run(0.2f);
    range.fps->ApplyDamage(30.f, nullptr, true);
    EXPECT_NEAR(100.f - range.fps->hitPoints, c.lost, 1e-3f);
  }
}

TEST(Bow, TheLongerTheDrawTheFartherTheArrowFlies) {
  struct Case {
    float draw;     // seconds fire is held
    float landsAt;  // metres along the ground, from a level shot at eye height
  } cases[] = {{0.f, 10.3f}, {0.7f, 34.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    test::PlayerRange range;
    WeaponBehavior& bow = range.arm(8);
    range.run(0.5f);
    const int carried = bow.ammo;
    if (c.draw > 0)
      range.hold(InputAction::Fire, c.draw);
    else
      range.press(InputAction::Fire);
    EXPECT_EQ(bow.ammo, carried - 1);
    range.run(3.f);
    std::vector<ArrowObject*> arrows;
    range.world.findAllComponents<ArrowObject>(arrows);
    ASSERT_EQ(arrows.size(), 1u);
    // Checked before the distance because the position is the landing point only once the arrow
    // has stopped.
    EXPECT_TRUE(arrows[0]->stuck) << "in the floor";
    EXPECT_NEAR(arrows[0]->object().placement().position().z, c.landsAt, 1.5f);
  }
}

TEST(Grenade, CookingBurnsTheFuseAndHoldingTooLongBlowsItInTheHand) {
  struct Case {
    float cook;        // seconds fire is held
    float blastAfter;  // seconds after the release; -1: in the hand
    float lost;        // player health lost
  } cases[] = {{0.f, 3.5f, 0.f}, {2.f, 1.5f, 0.f}, {3.6f, -1.f, 43.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cook);
    test::PlayerRange range({{keys::SurvivalMode, 1}});
    // Regrown health would hide part of the blast's damage before it is read.
    range.fps->regenerateHealth = false;
    WeaponBehavior& w = range.arm(10);
    range.run(0.2f);
    range.world.input().setHeld(InputAction::Fire, true);
    range.run(c.cook);
    range.world.input().setHeld(InputAction::Fire, false);
    // One more frame lets the weapon see the released button and throw.
    range.world.step(test::kFrame);
    std::vector<ExplosiveObject*> thrown;
    range.world.findAllComponents<ExplosiveObject>(thrown);
    if (c.blastAfter < 0) {
      // Either outcome is accepted: the object already removed, or still present but marked as
      // exploded.
      EXPECT_TRUE(thrown.empty() || thrown[0]->exploded) << "gone off in the hand";
      EXPECT_NEAR(100.f - range.fps->hitPoints, c.lost, 3.f);
      continue;
    }
    ASSERT_EQ(thrown.size(), 1u);
    // Turns false once the grenade is destroyed, where the raw pointer would be left dangling. The
    // two runs below bracket the blast between 0.1 s before and 0.1 s after the expected time.
    Ref<ExplosiveObject> grenade(thrown[0]);
    EXPECT_EQ(w.ammo, 2);
    range.run(c.blastAfter - 0.1f);
    EXPECT_TRUE(grenade) << "still burning";
    range.run(0.2f);
    EXPECT_FALSE(grenade) << "blown";
    EXPECT_NEAR(grenade ? 0.f : 100.f - range.fps->hitPoints, c.lost, 1e-3f) << "thrown far enough";
  }
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

TEST(RocketLauncher, TheRocketFliesStraightAndBlowsUpAtTheWallItHits) {
  test::PlayerRange range({{keys::SurvivalMode, 1}});
  range.fps->regenerateHealth = false;
  range.box("Wall", {0, 2, 12}, {10, 4, 0.2f}, 10);
  SceneObject& post = range.box("Post", {2, kEye, 11.f}, {0.3f, 2, 0.3f});
  auto& soak = post.add<ExplosiveObject>();
  soak.hitPoints = 1000.f;
  WeaponBehavior& rpg = range.arm(16);
  rpg.ammo = 2;
  // A loaded round makes the first press fire; with an empty clip it would start a reload.
  rpg.bulletsLeft = 1;
  range.run(0.3f);
  range.press(InputAction::Fire);
  EXPECT_EQ(rpg.ammo, 1);
  range.run(0.15f);
  std::vector<ExplosiveObject*> flying;
  range.world.findAllComponents<ExplosiveObject>(flying);
  // The post's own component is one of the two, the rocket the other.
  ASSERT_EQ(flying.size(), 2u) << "the rocket is on its way";
  range.run(0.5f);
  // Drops the pointer to the rocket, which may be destroyed by now, before counting again.
  flying.clear();
  range.world.findAllComponents<ExplosiveObject>(flying);
  EXPECT_EQ(flying.size(), 1u) << "only the post is left";
  // The blast is taken to be just in front of the wall, at z = 11.8. The post is sqrt(4 + 0.64) =
  // 2.15 m from there, and with damage falling evenly to zero at 6 m it takes about 0.64 of the
  // full amount, give or take 5% of the weapon's damage.
  const float distance = glm::length(glm::vec3(2, kEye, 11.f) - glm::vec3(0, kEye, 11.8f));
  EXPECT_NEAR(1000.f - soak.hitPoints, float(rpg.damage) * (1.f - distance / 6.f), 0.05f * rpg.damage)
      << "the blast where it struck";
  EXPECT_FLOAT_EQ(range.fps->hitPoints, 100.f) << "the shooter stands far from it";
  EXPECT_NE(range.world.find("Explosion"), nullptr) << "the blast shows";
}

// Every weapon of the rig is heard when it fires, with a clip of its own class that ships as a file, in
// the player's head at the weapon's volume; a trigger that does not fire makes no sound.
TEST(WeaponSounds, EachWeaponSoundsItsClassWhenItFiresAndOnlyThen) {
  struct Case {
    const char* weapon;
    const char* clip;
  } cases[] = {
      {"Unarmed", "swing_light"},
      {"Knife", "swing_light"},
      {"M1911", "pistol_fire"},
      {"Shotgun", "shotgun_fire"},
      {"MP5", "smg_fire"},
      {"AK47", "rifle_fire"},
      {"MP4", "carbine_fire"},
      {"Sniper", "sniper_fire"},
      {"Bow", "bow_release"},
      {"Katana", "swing_blade"},
      {"FragGrenade", "grenade_throw"},
      {"Shield", "swing_heavy"},
      {"Baseball", "swing_heavy"},
      {"Minigun", "minigun_fire"},
      {"Rpg", "rocket_fire"},
  };
  test::PlayerRange range;
  // The cast is unchecked, so the range must run on the null backend, which records plays instead
  // of sounding them.
  auto& recorder = static_cast<NullAudioBackend&>(range.world.service<AudioService>()->backend());
  std::set<std::string> gunClips;
  int matched = 0;
  for (std::size_t i = 0; i < range.weapons->weaponOrder.size(); ++i) {
    WeaponBehavior* w = range.weapons->weaponAt(static_cast<int>(i));
    if (!w) continue;
    const std::string name = w->object().name();
    const Case* c = nullptr;
    for (const Case& k : cases)
      if (name == k.weapon) c = &k;
    // Weapons without a row are passed over. A row whose weapon is not found shows up only in the
    // count after the loop.
    if (!c) continue;
    SCOPED_TRACE(name);
    ++matched;
    EXPECT_EQ(w->fireSound, c->clip);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SMASHDOWN_SOURCE_CONTENT) / "sounds" /
                                        (std::string(c->clip) + ".wav")));
    range.arm(static_cast<int>(i));
    // A weapon with no clip size still gets one round, so that Fire() has something to spend.
    w->ammo = w->bulletsLeft = std::max(w->bulletsPerClip, 1);
    range.run(1.f);
    // Discards whatever was played while arming, leaving only the shot to be counted.
    recorder.takeNewPlays();
    ASSERT_TRUE(w->Fire());
    range.world.step(test::kFrame);
    int heard = 0;
    for (const AudioPlayRecord& p : recorder.takeNewPlays()) {
      if (p.clip != c->clip) continue;
      ++heard;
      EXPECT_NEAR(p.volume, w->fireVolume, 1e-4f);
      EXPECT_FLOAT_EQ(p.settings.spatialBlend, 0.f) << "the player's own weapon is not placed in the world";
    }
    EXPECT_EQ(heard, 1);
    // At once again: the weapon is still cycling (or reloading), so nothing fires and nothing is heard.
    if (!w->Fire()) {
      range.world.step(test::kFrame);
      for (const AudioPlayRecord& p : recorder.takeNewPlays()) EXPECT_NE(p.clip, c->clip);
    }
    // Melee and thrown weapons are left out because some share a clip, such as the two that use
    // swing_light.
    if (!w->isMelee() && !w->isThrown()) gunClips.insert(c->clip);
  }
  EXPECT_EQ(matched, static_cast<int>(std::size(cases))) << "every listed weapon is in the rig";
  EXPECT_EQ(gunClips.size(), 9u) << "each gun and launcher class has a voice of its own";
}

TEST(WeaponSounds, AnEmptyGunReloadsInSilenceAndARoundFromTheTriggerIsHeard) {
  test::PlayerRange range;
  auto& recorder = static_cast<NullAudioBackend&>(range.world.service<AudioService>()->backend());
  WeaponBehavior& pistol = range.arm(2);
  pistol.bulletsLeft = 0;
  range.run(0.5f);
  recorder.takeNewPlays();
  range.press(InputAction::Fire);
  EXPECT_TRUE(pistol.reloading);
  // Only the firing clip is ruled out; other sounds during the reload would pass.
  for (const AudioPlayRecord& p : recorder.takeNewPlays()) EXPECT_NE(p.clip, pistol.fireSound);
  range.run(pistol.reloadTime + 0.1f);
  range.press(InputAction::Fire);
  int heard = 0;
  // Nothing was taken from the recorder since the reload began, so the single play must cover both
  // the wait and the shot.
  for (const AudioPlayRecord& p : recorder.takeNewPlays()) heard += p.clip == pistol.fireSound;
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace sd
