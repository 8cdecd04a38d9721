#pragma once

namespace sd {

class Input;
class PlayerWeapons;
class WeaponBehavior;

// Which of the player's weapons suits a target, judged from the weapons' own values (damage, pellets,
// rate, spread, reach, rounds carried), and the presses that bring it up. Grenades, launchers and the
// bow are left alone: their blasts and arcs are not worth the risk to the bot's own side.
class WeaponChoice {
 public:
  // The index in the weapon order of the best owned weapon against a target `distance` metres away of
  // `radius` metres; -1 when nothing is owned. `saveRounds` prefers a blade when the target is within
  // its reach (props do not fight back, and rounds run out).
  // `hitsCount`: the target loses the same for every hit whatever its damage, so hits a second decide.
  static int choose(const PlayerWeapons& weapons, float distance, float radius, bool saveRounds,
                    bool hitsCount = false);
  // Presses next or previous weapon, whichever gets there in fewer presses; true once `index` is the
  // current weapon.
  static bool bringUp(Input& input, const PlayerWeapons& weapons, int index);
  // Damage (or with `hitsCount`, hits) per second against that target (0: the weapon cannot serve).
  static float worth(const WeaponBehavior& weapon, float distance, float radius, bool hitsCount = false);
};

}  // namespace sd
