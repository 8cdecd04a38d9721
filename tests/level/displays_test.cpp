/*
 * Checks the texts a player sees during a level and the payments tied to them. Score and
 * Scoreheadshot pay when their object is switched on, so popUp fills in the score while the object
 * is still off. The payment goes through the Gold and GoldLevel keys and the weapon in use, and
 * the gold line reads it back from there. HudLines covers the two score lines in a full level,
 * stepped a frame after each change of a key. Wave builds its line in an otherwise empty world.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "game_state/keys.h"
#include "level/gold_text.h"
#include "level/goldtext2.h"
#include "level/score.h"
#include "level/scoreheadshot.h"
#include "level/wave_text.h"
#include "player/weapon_behavior.h"
#include "support/level_world.h"

namespace sd {
namespace {

// A pop-up placed in a running level and switched on `times` times.
template <class Popup>
Popup& popUp(World& world, int score, int times = 1) {
  SceneObject& o = world.createObject("Popup");
  // Off before the components are added, so that the first enabling already finds the score and
  // the TextMesh3D in place.
  o.setActive(false);
  o.placement().setPosition({3, 1, 3});
  o.add<TextMesh3D>();
  auto& popup = o.add<Popup>();
  popup.score = score;
  // Ends with the object on: for two times the order is on, off, on. Each switch to on pays once
  // more.
  for (int i = 0; i < times; ++i) {
    o.setActive(true);
    if (i + 1 < times) o.setActive(false);
  }
  return popup;
}

WeaponBehavior& weapon(World& world, const char* name) {
  return *world.findPath(std::string("/Level/Player/MainCamera/Weapons/") + name)->get<WeaponBehavior>();
}

// The score is also the number of rounds added, limited to 999: 995 + 10 stops at 999, while 989 +
// 10, 980 + 19 and 979 + 20 land exactly on it.
TEST(ScorePopup, PaysScoreGoldAndAmmunitionCappedAt999) {
  struct Case {
    int weaponKey;
    const char* weaponName;
    int ammoBefore, score, ammoAfter;
  } cases[] = {{5, "AK47", 995, 10, 999},
               {5, "AK47", 100, 10, 110},
               {2, "M1911", 989, 10, 999},
               {3, "Shotgun", 980, 19, 999},
               {7, "Sniper", 979, 20, 999}};
  for (const Case& c : cases) {
    World world;
    test::openLevel(world, {{keys::Weapon, c.weaponKey}, {keys::Level, 1}});
    // The start of the level writes its target to Gold, so the frames must run before Gold is read
    // below; otherwise the comparison would start from the wrong number.
    test::runFrames(world, 2);
    weapon(world, c.weaponName).ammo = c.ammoBefore;
    const int gold = world.prefs().get(keys::Gold);
    auto& popup = popUp<Score>(world, c.score);
    EXPECT_EQ(weapon(world, c.weaponName).ammo, c.ammoAfter) << c.weaponName << " from " << c.ammoBefore;
    EXPECT_EQ(popup.weapon, c.weaponKey);
    EXPECT_EQ(popup.object().get<TextMesh3D>()->text, std::string("+").append(std::to_string(c.score)));
    EXPECT_EQ(world.prefs().get(keys::GoldLevel), c.score);
    // The score is added to the target key as well as to GoldLevel, so the distance between the
    // two is unchanged by a pop-up.
    EXPECT_EQ(world.prefs().get(keys::Gold), gold + c.score);
    // The score line shows the new score at once, before its own frame.
    EXPECT_EQ(world.findPath("/Level/HUD/GoldLine")->get<HudText>()->text,
              "Objectives Killed: " + std::to_string(c.score));
  }
}

TEST(ScorePopup, PaysAgainAtEveryEnablingAndFacesTheCamera) {
  World world;
  test::openLevel(world, {{keys::Weapon, 4}});
  test::runFrames(world, 2);
  // Starts from 0 so that the total can be read directly: two payments of 25 make 50, in
  // ammunition as in score.
  weapon(world, "MP5").ammo = 0;
  auto& popup = popUp<Scoreheadshot>(world, 25, 2);
  EXPECT_EQ(popup.object().get<TextMesh3D>()->text, "HEADSHOT \n +25");
  EXPECT_EQ(world.prefs().get(keys::GoldLevel), 50);
  EXPECT_EQ(weapon(world, "MP5").ammo, 50);
  // Both vectors have length one, so a dot product above 0.999 means that the pop-up's forward
  // points within about 2.6 degrees of the camera.
  const glm::vec3 toCamera = glm::normalize(world.mainCamera()->object().placement().position() -
                                            popup.object().placement().position());
  EXPECT_GT(glm::dot(popup.object().placement().forward(), toCamera), 0.999f);
}

// No weapon has number 40. The pop-up must skip the ammunition and still pay the score.
TEST(ScorePopup, WeaponNumberWithoutAWeaponPaysOnlyTheScore) {
  World world;
  test::openLevel(world, {{keys::Weapon, 40}});
  test::runFrames(world, 2);
  popUp<Score>(world, 10);
  EXPECT_EQ(world.prefs().get(keys::GoldLevel), 10);
}

// Opens a level and steps one frame, so both lines already carry their first text when a test
// reads them.
struct HudLines {
  World world;
  HudText* gold = nullptr;
  HudText* target = nullptr;
  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    test::openLevel(world, keys);
    world.step(test::kFrame);
    gold = world.findPath("/Level/HUD/GoldLine")->get<HudText>();
    target = world.findPath("/Level/HUD/TargetLine")->get<HudText>();
  }
};

TEST(HudLines, FollowTheKeysEveryFrameAndFreezeInFreePlay) {
  HudLines h;
  h.open({{keys::Level, 3}, {keys::NonStopMode, 1}});
  EXPECT_EQ(h.target->text, "Target Score: 1100\n DAY 3 NON STOP");
  h.world.prefs().set(keys::GoldLevel, 150);
  h.world.step(test::kFrame);
  EXPECT_EQ(h.gold->text, "Objectives Killed: 150");
  EXPECT_EQ(h.gold->fontSize, 23);
  EXPECT_FLOAT_EQ(h.gold->pixelOffset.y, 0.93f * 720.f);

  // Free play is switched on in the middle of a level. Both keys change as well, so a line that
  // still followed them would show 300 or 1.
  h.world.prefs().set(keys::FREEMODE, 1);
  h.world.prefs().set(keys::GoldLevel, 300);
  h.world.prefs().set(keys::Gold, 1);
  h.world.step(test::kFrame);
  EXPECT_EQ(h.gold->text, "Objectives Killed: 150");
  EXPECT_EQ(h.target->text, "Target Score: 1100\n DAY 3 NON STOP");
}

// The target line is built again only when what it shows changes: each change below must still reach the
// screen on the frame after it, and a text put there by something else is put right.
TEST(HudLines, TargetLineFollowsEachChangeOfTheTargetAndTheMode) {
  HudLines h;
  h.open({{keys::Level, 3}, {keys::NonStopMode, 1}});
  // The steps build on one another in a single world, so the order matters: the target of 1200 set
  // first is still expected three changes later. The repeated step checks that an unchanged value
  // leaves the text as it was.
  struct Step {
    const char* key;  // null: the shown text is overwritten instead
    int value;
    const char* expected;
  } steps[] = {
      {keys::Gold, 1200, "Target Score: 1200\n DAY 3 NON STOP"},
      {keys::Gold, 1200, "Target Score: 1200\n DAY 3 NON STOP"},
      {keys::NonStopMode, 0, "Target Score: 1200\n DAY 3 HOUSE"},
      {nullptr, 0, "Target Score: 1200\n DAY 3 HOUSE"},
      {keys::Level, 61, "Target Score: 1200\n DAY 61"},
      {keys::Gold, 7, "Target Score: 7\n DAY 61"},
  };
  for (const Step& s : steps) {
    if (s.key)
      h.world.prefs().set(s.key, s.value);
    else
      h.target->text = "scribbled";
    // One frame is all a change gets, for a new key value and for the overwritten text alike.
    h.world.step(test::kFrame);
    EXPECT_EQ(h.target->text, s.expected) << (s.key ? s.key : "overwritten");
  }
}

TEST(HudLines, TargetLineKeepsItsTextOnAMapWithoutADay) {
  HudLines h;
  h.open({{keys::Level, 2}, {keys::Map, 7}, {keys::Assault, 1}});
  EXPECT_EQ(h.target->text, "Target Score: 50\n CEMENTERY SECTOR 2");
  // Map 7 has a wording while Assault is set. With it cleared no wording applies, and the line
  // keeps its last text instead of going blank.
  h.world.prefs().set(keys::Assault, 0);
  h.world.step(test::kFrame);
  EXPECT_EQ(h.target->text, "Target Score: 50\n CEMENTERY SECTOR 2");
}

struct Wave {
  World world;
  WaveText* wave = nullptr;
  HudText* text = nullptr;
  // The object stays off until show(), which gives a test time to set the wave's fields before the
  // component first runs. No level is opened, since the line needs only its own object, the keys
  // and the screen.
  Wave() {
    SceneObject& o = world.createObject("WaveLine");
    o.setActive(false);
    text = &o.add<HudText>();
    wave = &o.add<WaveText>();
  }
  void show() {
    wave->object().setActive(true);
    world.step(test::kFrame);
  }
};

// robot is tested before alien, so a wave with both counts as robots. Assault comes before either:
// the text is empty and the height is 0.1, the same as for a plain zombie wave.
TEST(WaveLine, WordingAndHeightByWaveKind) {
  struct Case {
    bool robot, alien;
    int assault;
    const char* text;
    float heightFraction;
  } cases[] = {{false, false, 0, "Killed Zombies: 7", 0.1f},
               {false, true, 0, "Kicked Aliens: 7", 0.13f},
               {true, true, 0, "Destroyed Robots: 7", 0.07f},
               {true, false, 0, "Destroyed Robots: 7", 0.07f},
               {true, false, 1, "", 0.1f},
               {false, true, 1, "", 0.1f}};
  for (const Case& c : cases) {
    Wave w;
    w.world.prefs().set(keys::Assault, c.assault);
    w.wave->robot = c.robot;
    w.wave->alien = c.alien;
    w.wave->waveGui2 = 7;
    w.show();
    EXPECT_EQ(w.text->text, c.text) << "robot " << c.robot << " alien " << c.alien << " assault "
                                    << c.assault;
    // The offsets are fractions of the 1280 by 720 screen, so 0.13 is 93.6 pixels down.
    EXPECT_FLOAT_EQ(w.text->pixelOffset.y, c.heightFraction * 720.f);
    EXPECT_FLOAT_EQ(w.text->pixelOffset.x, 0.95f * 1280.f);
  }
}

TEST(WaveLine, FollowsTheKillCounterAndTheScreenWidth) {
  Wave w;
  w.wave->waveGui2 = 1;
  w.show();
  EXPECT_EQ(w.text->text, "Killed Zombies: 1");
  EXPECT_EQ(w.wave->oldWave2, 1);
  // The last three counters are never remembered, so they always read as changed.
  EXPECT_EQ(w.wave->oldWave3, -512);
  // The counter and the screen width change before the same step, so one frame has to bring both
  // the new text and the new position.
  w.wave->waveGui2 = 2;
  w.world.screen().width = 1920;
  w.world.step(test::kFrame);
  EXPECT_EQ(w.text->text, "Killed Zombies: 2");
  EXPECT_FLOAT_EQ(w.text->pixelOffset.x, 0.95f * 1920.f);
  // The width last used is remembered, as the counter is in oldWave2, so that a later change can
  // be noticed.
  EXPECT_FLOAT_EQ(w.wave->oldWidth, 1920.f);
}

}  // namespace
}  // namespace sd
