#pragma once

#include <string>

namespace sd {

class Prefs;

// The prices and bounds of the weapon shop, shared by both pages.

// An ammunition or damage upgrade. The bound is tested before the increase, so a value can end up to
// one step above it (999 ammunition + 10 gives 1009).
struct UpgradeRule {
  const char* key;  // also the operation's name
  int price;
  int step;
  int bound;
  bool ammunition;  // shown as "Ammo +" rather than "Damage +"
};

// Buying an item: sets its ownership flag.
struct BuyRule {
  const char* operation;
  const char* flag;
  int price;
};

// Picking a weapon: stores its number. Ownership is not tested; the lock over the pick button is what
// keeps an unowned weapon from being picked.
struct PickRule {
  const char* operation;
  int weapon;
};

inline constexpr int kAmmoBound = 999;
inline constexpr int kPage1DamageBound = 499;
inline constexpr int kPage2DamageBound = 99;

// Both refuse silently (false) when the gold or the bound does not allow it; on success the key is
// written first, then the gold.
bool tryUpgrade(Prefs& prefs, const UpgradeRule& rule);
bool tryBuy(Prefs& prefs, const BuyRule& rule);

// "Gold: " and the balance, or "Gold: 0" for a balance of 0 or less; reuses the buffer.
void formatGold(std::string& out, int gold);
// "Ammo +" or "Damage +" and the value; reuses the buffer.
void formatUpgrade(std::string& out, bool ammunition, int value);

}  // namespace sd
