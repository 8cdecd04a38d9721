/*
 * Decides and books weapon-shop purchases against the preference store, and formats the texts that
 * show the results.
 */
#include "front_end/shop_rules.h"

#include "engine/prefs.h"
#include "engine/text_format.h"
#include "game_state/keys.h"
#include "game_state/store.h"

namespace sd {

bool tryUpgrade(Prefs& prefs, const UpgradeRule& rule) {
  const int value = prefs.get(rule.key);
  if (value > rule.bound) return false;
  // Gold equal to the price is enough: 10000 gold buys a 10000 item and leaves 0. Testing first
  // keeps a purchase from overdrawing the balance.
  if (prefs.get(keys::Gold) < rule.price) return false;
  prefs.set(rule.key, value + rule.step);
  game_state::add(prefs, keys::Gold, -rule.price);
  return true;
}

bool tryBuy(Prefs& prefs, const BuyRule& rule) {
  if (prefs.get(keys::Gold) < rule.price) return false;
  prefs.set(rule.flag, 1);
  game_state::add(prefs, keys::Gold, -rule.price);
  return true;
}

void formatGold(std::string& out, int gold) {
  out.clear();
  formatAppend(out, "Gold: {}", gold > 0 ? gold : 0);
}

void formatUpgrade(std::string& out, bool ammunition, int value) {
  out.clear();
  formatAppend(out, "{}{}", ammunition ? "Ammo +" : "Damage +", value);
}

}  // namespace sd
