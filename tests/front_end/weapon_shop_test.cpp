/*
 * Checks the weapon shop from its rules up to its pages. The rule tests run tryUpgrade and tryBuy
 * on a bare MemoryPrefs, where a sale takes gold and writes a key and a refusal changes nothing.
 * The page tests put MenuWeapons and MenuWeapons2 in a world, call their operations by name as a
 * button would, and step a frame before reading texts, locks, soldier pictures or the next scene.
 * Pages hold no purchase state between them: what they share is the world's preference store.
 */
#include <gtest/gtest.h>

#include "front_end/menu_weapons.h"
#include "front_end/menu_weapons2.h"
#include "front_end/shop_rules.h"
#include "game_state/keys.h"
#include "menu_test_world.h"

namespace sd {
namespace {

// Every upgrade of both pages, with the bound its page gives it.
std::vector<UpgradeRule> allUpgrades() {
  // Page one's rules come first. The price table below is matched by index, so a rule added or
  // moved on a page needs the same change there.
  std::vector<UpgradeRule> all(MenuWeapons::kUpgrades.begin(), MenuWeapons::kUpgrades.end());
  all.insert(all.end(), MenuWeapons2::kUpgrades.begin(), MenuWeapons2::kUpgrades.end());
  return all;
}

// The bound is compared with the value before the step is added. M1911Damage at 499 is therefore
// still sold and ends at 504, and only the next attempt is refused.
TEST(ShopRules, PricesStepsAndBoundsOfEveryUpgrade) {
  struct Expected {
    const char* key;
    int price, step, bound;
  };
  const Expected table[] = {
      {"M1911Ammo", 100, 10, 999},    {"M1911Damage", 200, 5, 499}, {"ShotgunAmmo", 200, 10, 999},
      {"ShotgunDamage", 300, 5, 499}, {"MP5Ammo", 400, 10, 999},    {"MP5Damage", 500, 5, 499},
      {"AK47Ammo", 600, 10, 999},     {"AK47Damage", 700, 5, 499},  {"M4Ammo", 800, 10, 999},
      {"M4Damage", 900, 5, 499},      {"SniperAmmo", 800, 5, 999},  {"SniperDamage", 900, 2, 499},
      {"KnifeDamage", 100, 5, 99},    {"BowAmmo", 100, 10, 999},    {"BowDamage", 300, 5, 99},
      {"KatanaDamage", 500, 5, 99},   {"GrenadeAmmo", 200, 1, 999}, {"GrenadeDamage", 600, 5, 99},
      {"ShieldDamage", 900, 5, 99},
  };
  const auto rules = allUpgrades();
  ASSERT_EQ(rules.size(), std::size(table));
  for (std::size_t i = 0; i < rules.size(); ++i) {
    EXPECT_STREQ(rules[i].key, table[i].key);
    // Applied for real: refused one coin short, accepted at the price, refused past the bound.
    MemoryPrefs p;
    // For M1911Ammo this is 99 gold against a price of 100. The refusal must leave the upgrade key
    // at 0, and the second attempt with 100 must leave no gold.
    p.set(keys::Gold, table[i].price - 1);
    EXPECT_FALSE(tryUpgrade(p, rules[i])) << table[i].key;
    EXPECT_EQ(p.get(table[i].key), 0);
    p.set(keys::Gold, table[i].price);
    EXPECT_TRUE(tryUpgrade(p, rules[i])) << table[i].key;
    EXPECT_EQ(p.get(table[i].key), table[i].step) << table[i].key;
    EXPECT_EQ(p.get(keys::Gold), 0) << table[i].key;
    // At the bound one more is sold, which ends a step above it; then none.
    p.set(table[i].key, table[i].bound);
    // Enough gold for two sales at the highest price, so the second refusal can come only from the
    // bound. The final gold check shows that the refused attempt was not charged.
    p.set(keys::Gold, 100000);
    EXPECT_TRUE(tryUpgrade(p, rules[i])) << table[i].key;
    EXPECT_EQ(p.get(table[i].key), table[i].bound + table[i].step) << table[i].key;
    EXPECT_FALSE(tryUpgrade(p, rules[i])) << table[i].key;
    EXPECT_EQ(p.get(keys::Gold), 100000 - table[i].price) << table[i].key;
  }
}

TEST(ShopRules, BuysAndTheirPrices) {
  std::vector<BuyRule> buys(MenuWeapons::kBuys.begin(), MenuWeapons::kBuys.end());
  buys.insert(buys.end(), MenuWeapons2::kBuys.begin(), MenuWeapons2::kBuys.end());
  // The soldier's rule belongs to the base class of both pages and is in neither page's list, so
  // it is added by hand, last, to line up with the table.
  buys.push_back(WeaponShopPage::kSoldier);
  const std::tuple<const char*, const char*, int> table[] = {
      {"BuyShotgun", "Shotgun", 2000}, {"BuyMP5", "MP5", 4000},         {"BuyAK47", "AK47", 6000},
      {"BuyM4", "M4", 8000},           {"BuySniper", "Sniper", 15000},  {"BuyBow", "Bow", 2000},
      {"BuyKatana", "Katana", 4000},   {"BuyGrenade", "Grenade", 8000}, {"BuyShield", "Shield", 12000},
      {"BuySoldier", "Soldier", 10000}};
  ASSERT_EQ(buys.size(), std::size(table));
  for (std::size_t i = 0; i < buys.size(); ++i) {
    // The operation name and the key it sets are different strings: "BuyShotgun" writes 1 to
    // "Shotgun".
    const auto& [op, flag, price] = table[i];
    EXPECT_STREQ(buys[i].operation, op);
    MemoryPrefs p;
    p.set(keys::Gold, price - 1);
    EXPECT_FALSE(tryBuy(p, buys[i])) << op;
    EXPECT_EQ(p.get(flag), 0) << op;
    p.set(keys::Gold, price);
    EXPECT_TRUE(tryBuy(p, buys[i])) << op;
    EXPECT_EQ(p.get(flag), 1) << op;
    EXPECT_EQ(p.get(keys::Gold), 0) << op;
  }
}

// A debt is hidden from the player but stays in the store: -50 is shown as 0, and the rules still
// compare the price with -50.
TEST(ShopRules, NegativeGoldShowsZeroAndRefusesEverything) {
  std::string text;
  const std::pair<int, const char*> golds[] = {
      {0, "Gold: 0"}, {-50, "Gold: 0"}, {1, "Gold: 1"}, {15000, "Gold: 15000"}};
  for (const auto& [gold, shown] : golds) {
    formatGold(text, gold);
    EXPECT_EQ(text, shown);
  }
  MemoryPrefs p;
  p.set(keys::Gold, -50);
  for (const auto& rule : allUpgrades()) EXPECT_FALSE(tryUpgrade(p, rule)) << rule.key;
  EXPECT_FALSE(tryBuy(p, MenuWeapons::kBuys[0]));
  // The flag picks the word, true for ammo and false for damage. 1009 is the highest ammo a shop
  // sale can reach, 999 plus a step of 10.
  formatUpgrade(text, true, 1009);
  EXPECT_EQ(text, "Ammo +1009");
  formatUpgrade(text, false, 0);
  EXPECT_EQ(text, "Damage +0");
}

// --- the pages in a scene
// -------------------------------------------------------------------------------------

struct ShopPage : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so gold and purchases do not carry over from
  // one test to the next.
  test::MenuWorld w;
  Prefs& prefs() { return w.world.prefs(); }
  SceneObject& object(const std::string& name, SceneObject* parent) {
    return w.world.createObject(name, parent);
  }
};

// Only the fields this test reads are filled in. The page's other texts and locks stay unset, and
// its redraw has to cope with that.
TEST_F(ShopPage, PageOneRedrawsGoldUpgradesLocksAndSoldierInTheSameFrame) {
  auto& root = object("Shop", nullptr);
  auto& page = root.add<MenuWeapons>();
  // Creates a named child of the shop with a UiText on it and returns the reference a page field
  // expects.
  auto text = [&](const char* name) { return Ref<UiText>(object(name, &root).add<UiText>()); };
  page.GoldText = text("Gold");
  page.M1911AmmoText = text("M1911Ammo");
  page.SniperDamageText = text("SniperDamage");
  auto& sniperLock = object("Sniperlock", &root);
  auto& shotgunLock = object("Shotgunlock", &root);
  page.Sniperlock = Ref<SceneObject>(sniperLock);
  page.Shotgunlock = Ref<SceneObject>(shotgunLock);
  auto& on = object("SoldierOn", &root);
  auto& off = object("SoldierOff", &root);
  on.setActive(false);
  page.SoldierOn = Ref<SceneObject>(on);
  page.SoldierOff = Ref<SceneObject>(off);

  prefs().set(keys::Gold, 15000);
  // Exactly at the bound, so one more upgrade can still be sold further down: 499 + 2 = 501.
  prefs().set(keys::SniperDamage, 499);
  w.frame();
  EXPECT_EQ(page.GoldText->text, "Gold: 15000");
  EXPECT_EQ(page.M1911AmmoText->text, "Ammo +0");
  EXPECT_TRUE(sniperLock.activeSelf());

  // The sniper costs 15000, all the gold there is, so the text must fall to 0. Only its own lock
  // goes; the shotgun's stays.
  test::callOp(page, "BuySniper");
  w.frame();
  EXPECT_EQ(prefs().get(keys::Sniper), 1);
  EXPECT_EQ(page.GoldText->text, "Gold: 0");
  EXPECT_FALSE(sniperLock.activeSelf());
  EXPECT_TRUE(shotgunLock.activeSelf());
  EXPECT_TRUE(off.activeSelf());

  // The exact sum of the two sales that follow: 900 for the damage step and 10000 for the soldier.
  // Either price being wrong would leave gold over or refuse the second sale.
  prefs().set(keys::Gold, 10900);
  test::callOp(page, "SniperDamage");
  test::callOp(page, "BuySoldier");
  w.frame();
  EXPECT_EQ(page.SniperDamageText->text, "Damage +501");
  EXPECT_EQ(prefs().get(keys::Gold), 0);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  // Locks are never shown again, whatever the store says later.
  prefs().set(keys::Sniper, 0);
  w.frame();
  EXPECT_FALSE(sniperLock.activeSelf());
}

// Both pages live in one world and read the same Soldier key, so a purchase on one has to switch
// on the picture of the other within the frame.
TEST_F(ShopPage, SoldierBoughtOnEitherPageShowsOnBoth) {
  for (int buyOn = 0; buyOn < 2; ++buyOn) {
    // A new world for each round, because the soldier bought in the first would already be in the
    // store for the second.
    test::MenuWorld fresh;
    auto& a = fresh.world.createObject("Page1").add<MenuWeapons>();
    auto& b = fresh.world.createObject("Page2").add<MenuWeapons2>();
    SceneObject* ons[2];
    WeaponShopPage* pages[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
      ons[i] = &fresh.world.createObject("On", &pages[i]->object());
      ons[i]->setActive(false);
      pages[i]->SoldierOn = Ref<SceneObject>(*ons[i]);
    }
    fresh.world.prefs().set(keys::Gold, 10000);
    test::callOp(*pages[buyOn], "BuySoldier");
    fresh.frame();
    EXPECT_EQ(fresh.world.prefs().get(keys::Soldier), 1);
    EXPECT_TRUE(ons[0]->activeSelf());
    EXPECT_TRUE(ons[1]->activeSelf());
  }
}

// The two pages write different keys, Weapon and Weapon2, so the second pick does not overwrite
// the first. Page one leads to page two, and page two to the loading scene.
TEST_F(ShopPage, PicksStoreTheWeaponAndOpenTheNextPage) {
  struct Case {
    bool secondPage;
    const char* op;
    const char* key;
    int weapon;
    const char* scene;
  };
  const Case cases[] = {
      {false, "M1911", "Weapon", 2, "Weapons2"},  {false, "Shotgun", "Weapon", 3, "Weapons2"},
      {false, "MP5", "Weapon", 4, "Weapons2"},    {false, "AK47", "Weapon", 5, "Weapons2"},
      {false, "M4", "Weapon", 6, "Weapons2"},     {false, "Sniper", "Weapon", 7, "Weapons2"},
      {true, "Knife", "Weapon2", 1, "Loading"},   {true, "Bow", "Weapon2", 8, "Loading"},
      {true, "Katana", "Weapon2", 9, "Loading"},  {true, "Grenade", "Weapon2", 10, "Loading"},
      {true, "Shield", "Weapon2", 13, "Loading"},
  };
  for (const auto& c : cases) {
    test::MenuWorld fresh;
    auto& o = fresh.world.createObject("Page");
    // The branches have different types, and a conditional expression needs a common one; the cast
    // to Component& lets the other branch convert as well.
    Component& page = c.secondPage ? static_cast<Component&>(o.add<MenuWeapons2>()) : o.add<MenuWeapons>();
    test::callOp(page, c.op);
    EXPECT_EQ(fresh.world.prefs().get(c.key), c.weapon) << c.op;
    // Ownership is not tested by a pick.
    EXPECT_EQ(fresh.world.prefs().get(c.op), 0) << c.op;
    EXPECT_EQ(fresh.sceneAfterFrame(), c.scene) << c.op;
  }
}

TEST_F(ShopPage, SuccessPlaysTheCashClipAndARefusalIsSilent) {
  auto& o = w.world.createObject("Shop");
  auto& page = o.add<MenuWeapons2>();
  page.cash = "cash";
  auto& source = test::addAudioSource(o);
  // Without this the source could start by itself and add a play to the recorder, which is
  // expected to hold just the page's one.
  source.playOnAwake = false;
  prefs().set(keys::Gold, 250);
  test::callOp(page, "GrenadeAmmo");  // 200: sold
  test::callOp(page, "GrenadeAmmo");  // 50 left: refused
  test::callOp(page, "BuyShield");    // refused
  EXPECT_EQ(prefs().get(keys::GrenadeAmmo), 1);
  EXPECT_EQ(prefs().get(keys::Gold), 50);
  const auto& plays = w.world.service<AudioService>()->recorder()->plays();
  // Three operations but a single play: 250 gold pays for one grenade step at 200, and the 50 left
  // cover neither a second nor the shield.
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "cash");
  EXPECT_TRUE(plays[0].oneShot);
  EXPECT_EQ(plays[0].source, "/Shop");
}

}  // namespace
}  // namespace sd
