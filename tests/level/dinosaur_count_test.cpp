/*
 * Checks what happens when a level opens and how it ends, in worlds built by test::openLevel. The
 * loadout tests compare the weapons with the scene's own values, read from a level opened with
 * weapon numbers that arm nothing. The Referee tests open a level with chosen keys, step a frame
 * so that DinosaurCount sets its target in Gold and its time limit in DinoCount, then push
 * GoldLevel or DinoCount to the edge and step again. The outcome is read from the Win and Lose
 * panels and from EndLevel and LevelUnlock.
 */
#include "level/dinosaur_count.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_state/keys.h"
#include "player/weapon_behavior.h"
#include "support/level_world.h"

namespace sd {
namespace {

const char* const kWeaponsPath = "/Level/Player/MainCamera/Weapons/";

// EXPECT is used because GoogleTest's fatal ASSERT macros work only in functions that return void.
WeaponBehavior& weapon(World& world, const std::string& name) {
  SceneObject* o = world.findPath(kWeaponsPath + name);
  EXPECT_NE(o, nullptr) << name;
  return *o->get<WeaponBehavior>();
}

// The scene's own values, to see what the loadout added.
std::map<std::string, std::pair<int, int>> sceneAmmoAndDamage() {
  World plain;
  // 99 matches no weapon in either group, so no upgrade is added and the numbers read here are the
  // scene's own.
  test::openLevel(plain, {{keys::Weapon, 99}, {keys::Weapon2, 99}});
  std::map<std::string, std::pair<int, int>> out;
  for (const char* n : {"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper", "Knife", "Bow", "Katana",
                        "FragGrenade", "Shield", "Baseball"})
    out[n] = {weapon(plain, n).ammo, weapon(plain, n).damage};
  return out;
}

const std::vector<std::string> kPrimaries = {"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper"};
const std::vector<std::string> kSecondaries = {"Knife", "Bow", "Katana", "FragGrenade", "Shield", "Baseball"};

// Weapon chooses among the primaries and Weapon2 among the secondaries. A 0 arms the whole group
// without upgrades, as the row with two zeros shows; the exception is Weapon 0 with the shield,
// 13, where no gun is owned.
TEST(Loadout, ArmsTheChosenWeaponsWithTheirUpgrades) {
  const auto base = sceneAmmoAndDamage();
  struct Case {
    int weapon, weapon2;
    std::vector<std::string> owned;  // every other primary and secondary stays unowned
    std::string upgraded;            // gets ammo +7 (if it has an ammo key) and damage +3
    bool upgradedHasAmmoKey;
  } cases[] = {
      {5, 8, {"AK47", "Bow"}, "AK47", true},
      {2, 1, {"M1911", "Knife"}, "M1911", true},
      {6, 9, {"MP4", "Katana"}, "MP4", true},
      {7, 10, {"Sniper", "FragGrenade"}, "Sniper", true},
      {0, 13, {"Shield"}, "Shield", false},  // the shield alone keeps the guns away
      {0,
       0,
       {"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper", "Knife", "Bow", "Katana", "FragGrenade", "Shield",
        "Baseball"},
       "",
       false},
      {1, 11, {}, "", false},  // values without a row arm nothing
      {3, 0, {"Shotgun", "Knife", "Bow", "Katana", "FragGrenade", "Shield", "Baseball"}, "Shotgun", true},
      {0, 1, {"M1911", "Shotgun", "MP5", "AK47", "MP4", "Sniper", "Knife"}, "Knife", false},
  };
  // Only weapons named as upgraded in the cases need an entry. The object called MP4 takes the M4
  // keys, and a null ammo key marks a weapon whose ammunition has no upgrade.
  const std::map<std::string, std::pair<const char*, const char*>> upgradeKeys = {
      {"AK47", {keys::AK47Ammo, keys::AK47Damage}}, {"M1911", {keys::M1911Ammo, keys::M1911Damage}},
      {"MP4", {keys::M4Ammo, keys::M4Damage}},      {"Sniper", {keys::SniperAmmo, keys::SniperDamage}},
      {"Shield", {nullptr, keys::ShieldDamage}},    {"Shotgun", {keys::ShotgunAmmo, keys::ShotgunDamage}},
      {"Knife", {nullptr, keys::KnifeDamage}},
  };
  for (const Case& c : cases) {
    World world;
    // Every upgrade key holds something, so a weapon that takes the wrong key shows it.
    for (const char* k : {keys::M1911Ammo, keys::ShotgunAmmo, keys::MP5Ammo, keys::AK47Ammo, keys::M4Ammo,
                          keys::SniperAmmo, keys::BowAmmo, keys::GrenadeAmmo})
      world.prefs().set(k, 7);
    for (const char* k : {keys::M1911Damage, keys::ShotgunDamage, keys::MP5Damage, keys::AK47Damage,
                          keys::M4Damage, keys::SniperDamage, keys::KnifeDamage, keys::BowDamage,
                          keys::KatanaDamage, keys::GrenadeDamage, keys::ShieldDamage})
      world.prefs().set(k, 3);
    // The upgrade keys are written before this call because the loadout adds them to the weapons
    // as the level starts.
    test::openLevel(world, {{keys::Weapon, c.weapon}, {keys::Weapon2, c.weapon2}});
    for (const auto& group : {kPrimaries, kSecondaries})
      for (const std::string& name : group) {
        const bool owned = std::find(c.owned.begin(), c.owned.end(), name) != c.owned.end();
        EXPECT_EQ(weapon(world, name).haveWeapon, owned)
            << name << " with Weapon " << c.weapon << ", Weapon2 " << c.weapon2;
        // Weapons picked by number take their upgrades, so they are left out of the unchanged
        // check. With Weapon 5 and Weapon2 8, the AK47 is checked further down and the Bow is
        // skipped. Weapons armed through a 0 are not chosen and must keep their scene values.
        const bool chosen = name == c.upgraded || (c.weapon2 == 8 && name == "Bow") ||
                            (c.weapon2 == 9 && name == "Katana") ||
                            (c.weapon2 == 10 && name == "FragGrenade") || (c.weapon2 == 1 && name == "Knife");
        if (!chosen) {
          EXPECT_EQ(weapon(world, name).ammo, base.at(name).first) << name;
          EXPECT_EQ(weapon(world, name).damage, base.at(name).second) << name;
        }
      }
    if (!c.upgraded.empty()) {
      const auto& [ammoKey, damageKey] = upgradeKeys.at(c.upgraded);
      // The upgrade is added to the scene's value and does not replace it: base + 7 ammo, or base
      // + 0 where there is no ammo key, and base + 3 damage.
      EXPECT_EQ(weapon(world, c.upgraded).ammo, base.at(c.upgraded).first + (ammoKey ? 7 : 0)) << c.upgraded;
      EXPECT_EQ(weapon(world, c.upgraded).damage, base.at(c.upgraded).second + 3) << c.upgraded;
    }
  }
}

// Owns the world and points to the objects the tests watch. The pointers belong to that world, so
// they are valid only as long as this struct.
struct Referee {
  World world;
  DinosaurCount* referee = nullptr;
  HudText* countdown = nullptr;
  SceneObject* win = nullptr;
  SceneObject* lose = nullptr;

  // Only opens the level. The caller steps the first frame, which leaves room to look at or change
  // things before the referee has run.
  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    test::openLevel(world, keys);
    SceneObject* o = world.findPath("/Level/HUD/Referee");
    ASSERT_NE(o, nullptr);
    referee = o->get<DinosaurCount>();
    countdown = o->get<HudText>();
    win = world.findPath("/Level/HUD/Win");
    lose = world.findPath("/Level/HUD/Lose");
  }
};

// The keys start with leftovers from an earlier level, to show that they are reset. Gold in
// particular is overwritten: 99999 becomes the target of 1900 for level 7.
TEST(Referee, StartClearsTheLevelKeysAndSetsTargetAndLimit) {
  Referee r;
  r.open({{keys::Level, 7},
          {keys::ExitMenu, 1},
          {keys::GoldLevel, 40},
          {keys::EndLevel, 1},
          {keys::Gold, 99999}});
  r.world.step(test::kFrame);
  EXPECT_EQ(r.world.prefs().get(keys::ExitMenu), 0);
  EXPECT_EQ(r.world.prefs().get(keys::GoldLevel), 0);
  EXPECT_EQ(r.world.prefs().get(keys::EndLevel), 0);
  EXPECT_EQ(r.world.prefs().get(keys::Gold), 1900);
  // Level 7 allows 335 seconds. After one frame slightly less than that remains, and the display
  // drops the fraction: 334 seconds is 5 * 60 + 34.
  EXPECT_EQ(r.countdown->text, "TIME: 05:34");
  EXPECT_EQ(r.referee->Level, 7);
  EXPECT_NEAR(r.referee->DinoCount, 335.f - test::kFrame, 1e-3f);
  EXPECT_EQ(r.countdown->fontSize, 23);
  EXPECT_FLOAT_EQ(r.countdown->pixelOffset.x, 0.95f * 1280.f);
}

TEST(Referee, RandomAssaultTargetIsFourToSix) {
  std::set<int> drawn;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Referee r;
    // Seeded before the level opens, because the target is drawn at the start. Fixed seeds make
    // the run repeatable, and the twelve together must produce all three targets.
    r.world.random().reseed(seed);
    r.open({{keys::Level, 6}, {keys::Map, 99}, {keys::Assault, 1}});
    r.world.step(test::kFrame);
    const int gold = r.world.prefs().get(keys::Gold);
    EXPECT_GE(gold, 4);
    EXPECT_LE(gold, 6);
    drawn.insert(gold);
  }
  EXPECT_EQ(drawn, (std::set<int>{4, 5, 6})) << "6 is one of the targets too";
}

TEST(Referee, CountdownTurnsRedInTheLastThirtySeconds) {
  Referee r;
  r.open({{keys::Level, 1}});
  r.world.step(test::kFrame);
  const Color red{1, 0, 0, 1};
  EXPECT_NE(r.countdown->color, red);
  // Set by hand to avoid stepping through the whole limit. The colour changes below 30, and the
  // text already reads 29 because the fraction is dropped.
  r.referee->DinoCount = 30.005f;  // below 30 after this frame
  r.world.step(test::kFrame);
  EXPECT_EQ(r.countdown->color, red);
  EXPECT_EQ(r.countdown->text, "TIME: 00:29");
}

TEST(Referee, TimeOutLosesAndClearsTheCountdownInTheSameFrame) {
  Referee r;
  r.open({{keys::Level, 1}});
  r.world.step(test::kFrame);
  // Less than one frame, so the next step passes zero. The count must then read exactly 0, not a
  // small negative number.
  r.referee->DinoCount = 0.01f;
  r.world.step(test::kFrame);
  EXPECT_EQ(r.world.prefs().get(keys::EndLevel), 1);
  EXPECT_TRUE(r.lose->activeInHierarchy());
  EXPECT_FALSE(r.win->activeInHierarchy());
  EXPECT_EQ(r.countdown->text, "");
  EXPECT_EQ(r.referee->DinoCount, 0.f);
  // Kept to show that the two clocks part here: DinoCount stays at 0 while Timepositive goes on
  // growing.
  const float played = r.referee->Timepositive;
  test::runFrames(r.world, 3);
  EXPECT_EQ(r.referee->DinoCount, 0.f);        // the countdown has stopped
  EXPECT_GT(r.referee->Timepositive, played);  // the time played has not
}

TEST(Referee, TimedWinUnlocksAndTargetInTheTimeOutFrameGivesBothPanels) {
  {
    Referee r;
    r.open({{keys::Level, 19}, {keys::LevelUnlock, 19}});
    r.world.step(test::kFrame);
    // Gold holds the target once the first frame has run, so copying it to GoldLevel meets the
    // target exactly. Equal is enough to win.
    r.world.prefs().set(keys::GoldLevel, r.world.prefs().get(keys::Gold));
    r.world.step(test::kFrame);
    EXPECT_TRUE(r.win->activeInHierarchy());
    EXPECT_FALSE(r.lose->activeInHierarchy());
    // Winning level 19 moves the unlock from 19 to 21, two further, while level 4 below moves it
    // from 4 to 5.
    EXPECT_EQ(r.world.prefs().get(keys::LevelUnlock), 21);
  }
  {
    Referee r;
    r.open({{keys::Level, 4}, {keys::LevelUnlock, 4}});
    r.world.step(test::kFrame);
    // Time and target are both met in the next frame. Neither check shuts out the other, so both
    // panels show, and the win still unlocks level 5.
    r.referee->DinoCount = 0.001f;
    r.world.prefs().set(keys::GoldLevel, 5000);
    r.world.step(test::kFrame);
    EXPECT_TRUE(r.win->activeInHierarchy());
    EXPECT_TRUE(r.lose->activeInHierarchy());
    EXPECT_EQ(r.world.prefs().get(keys::LevelUnlock), 5);
  }
}

// These modes have no time limit, so the countdown stays blank. A win still sets EndLevel, but
// LevelUnlock must keep the value it had at the start.
TEST(Referee, SurvivalAndAssaultWinOnTheTargetWithoutCountdownOrUnlock) {
  struct Case {
    int survival, assault, map, level;
    int target;
    const char* banner;
  } cases[] = {{1, 0, 3, 4, 1300, "SMASH ZOMBIES, ROBOTS AND ALIENS \n \n WAVE 4"},
               {0, 1, 99, 1, 2, "KILL OBJECTIVES \n \n MISSION 1"},
               {0, 1, 7, 3, 75, "KILL OBJECTIVES \n \n MISSION 3"}};
  for (const Case& c : cases) {
    Referee r;
    r.open({{keys::SurvivalMode, c.survival},
            {keys::Assault, c.assault},
            {keys::Map, c.map},
            {keys::Level, c.level},
            {keys::LevelUnlock, c.level}});
    // Half a minute is not needed: a few frames are enough to show that the level neither ends nor
    // starts a countdown by itself.
    test::runFrames(r.world, 30);
    EXPECT_EQ(r.world.prefs().get(keys::Gold), c.target);
    EXPECT_EQ(r.world.findPath("/Level/HUD/Begin/Panel/Text")->get<UiText>()->text, c.banner);
    EXPECT_EQ(r.countdown->text, "");
    EXPECT_FALSE(r.win->activeInHierarchy());
    r.world.prefs().set(keys::GoldLevel, c.target);
    r.world.step(test::kFrame);
    EXPECT_TRUE(r.win->activeInHierarchy());
    EXPECT_EQ(r.world.prefs().get(keys::EndLevel), 1);
    EXPECT_EQ(r.world.prefs().get(keys::LevelUnlock), c.level);
  }
}

TEST(Referee, FreeModeNeverEndsTheLevel) {
  Referee r;
  r.open({{keys::FREEMODE, 1}, {keys::Level, 10}});
  r.world.step(test::kFrame);
  // Both ways to end a level are set up at once, time almost out and a score far above the target,
  // and neither may take effect.
  r.referee->DinoCount = 0.001f;
  r.world.prefs().set(keys::GoldLevel, 1000000);
  test::runFrames(r.world, 5);
  EXPECT_EQ(r.world.prefs().get(keys::EndLevel), 0);
  EXPECT_FALSE(r.win->activeInHierarchy());
  EXPECT_FALSE(r.lose->activeInHierarchy());
  SceneObject* text = r.world.findPath("/Level/HUD/Begin/Panel/Text");
  EXPECT_EQ(text->get<UiText>()->text, "FREE MODE");
}

}  // namespace
}  // namespace sd
