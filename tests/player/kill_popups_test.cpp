/*
 * Reports kills straight to the popup component, without a real shot, and checks the text that
 * appears in the world, the payment it makes at once and its removal within two seconds.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_elements.h"
#include "game_state/keys.h"
#include "player/kill_popups.h"
#include "support/player_range.h"

namespace sd {
namespace {

TEST(KillPopups, AKillShowsItsPopupAboveTheBodyWhichPaysScoreGoldAndAmmunition) {
  struct Case {
    bool headshot;
    const char* text;
    int value;
  } cases[] = {{false, "+10", 10}, {true, "HEADSHOT \n +25", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::PlayerRange range({{keys::Weapon, 5}});
    // Both gold counters start at different non-zero values, so a payment that overwrote them
    // instead of adding would show: 40 + 25 = 65 and 100 + 25 = 125 for a headshot.
    range.world.prefs().set(keys::Gold, 100);
    range.world.prefs().set(keys::GoldLevel, 40);
    KillPopups* popups = range.fps->object().get<KillPopups>();
    ASSERT_NE(popups, nullptr);
    WeaponBehavior* ak = range.weapons->weaponAt(5);
    const int ammo = ak->ammo;
    popups->ShowKill({3, 0, 8}, c.headshot);
    std::vector<TextMesh3D*> texts;
    range.world.findAllComponents<TextMesh3D>(texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, c.text);
    const glm::vec3 at = texts[0]->object().placement().position();
    EXPECT_NEAR(at.x, 3.f, 1e-4f);
    // The body is given at y = 0, so the popup's height setting is its whole world height.
    EXPECT_NEAR(at.y, popups->height, 1e-4f);
    EXPECT_EQ(range.world.prefs().get(keys::GoldLevel), 40 + c.value);
    EXPECT_EQ(range.world.prefs().get(keys::Gold), 100 + c.value);
    EXPECT_EQ(ak->ammo, ammo + c.value);
    range.run(2.f);
    texts.clear();
    range.world.findAllComponents<TextMesh3D>(texts);
    EXPECT_TRUE(texts.empty()) << "it floats away and is gone";
    EXPECT_EQ(range.world.prefs().get(keys::GoldLevel), 40 + c.value) << "paid once";
  }
}

}  // namespace
}  // namespace sd
