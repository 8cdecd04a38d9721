/*
 * Rates the weapons the player owns for a given distance and target size, picks the best, and
 * switches to it through key taps. worth() gives zero for a weapon that cannot serve now, and
 * choose() drops those.
 */
#include "bot/weapon_choice.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/input.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {

float WeaponChoice::worth(const WeaponBehavior& w, float distance, float radius, bool hitsCount) {
  if (!w.haveWeapon || w.isThrown() || w.isLauncher() || w.spinUpTime > 0.f) return 0.f;
  if (w.isMelee()) {
    if (distance > w.meleeReach) return 0.f;
    // Damage 50 with a fire rate of 0.5 and a swing delay of 0.25 gives 50 / 0.5 = 100. The 0.05
    // floor avoids a division by zero.
    return static_cast<float>(hitsCount ? 1 : w.damage) / std::max({w.fireRate, w.meleeSwingDelay, 0.05f});
  }
  if (w.ammo <= 0 || distance > w.range) return 0.f;
  // Beyond a few metres the bot aims down the sights, where a weapon that zooms holds a tighter spread.
  const float spread = (distance > 6.f && w.zoomFov > 0.f) ? w.zoomSpread : w.spread;
  const float cone = distance * std::tan(glm::radians(std::max(spread, 0.01f)));
  // Estimates the part of the shots that land: a target radius of 0.3 m in a cone of 0.6 m gives
  // 0.09 / 0.36 = 0.25.
  const float share = std::min(1.f, (radius * radius) / std::max(cone * cone, 1e-6f));
  return static_cast<float>((hitsCount ? 1 : w.damage) * std::max(w.pellets, 1)) * share /
         std::max(w.fireRate, 0.05f);
}

int WeaponChoice::choose(const PlayerWeapons& weapons, float distance, float radius, bool saveRounds,
                         bool hitsCount) {
  int best = -1, bestBlade = -1;
  float bestWorth = 0.f, bestBladeWorth = 0.f;
  for (int i = 0; i < static_cast<int>(weapons.weaponOrder.size()); ++i) {
    const WeaponBehavior* w = weapons.weaponAt(i);
    if (!w) continue;
    const float value = worth(*w, distance, radius, hitsCount);
    if (value <= 0.f) continue;
    if (w->isMelee() && value > bestBladeWorth) {
      bestBladeWorth = value;
      bestBlade = i;
    }
    if (value > bestWorth) {
      bestWorth = value;
      best = i;
    }
  }
  // When saving rounds, a usable melee weapon wins however much more a gun is worth.
  if (saveRounds && bestBlade >= 0) return bestBlade;
  return best;
}

bool WeaponChoice::bringUp(Input& input, const PlayerWeapons& weapons, int index) {
  if (index < 0 || index == weapons.currentWeapon) return index >= 0;
  const int count = static_cast<int>(weapons.weaponOrder.size());
  auto owned = [&](int i) {
    const WeaponBehavior* w = weapons.weaponAt(i);
    return w && w->haveWeapon;
  };
  int forward = 0, backward = 0;
  for (int i = 1; i < count; ++i) {
    const int at = ((weapons.currentWeapon + i) % count + count) % count;
    if (owned(at)) ++forward;
    if (at == index) break;
  }
  for (int i = 1; i < count; ++i) {
    // Adding count before the second modulo keeps the index from going negative: from slot 0 of 5,
    // one step back is -1, then 4.
    const int at = ((weapons.currentWeapon - i) % count + count) % count;
    if (owned(at)) ++backward;
    if (at == index) break;
  }
  // One tap per call, so the caller repeats until the result is true.
  input.tap(forward <= backward ? InputAction::SelectNext : InputAction::SelectPrevious);
  return false;
}

}  // namespace sd
