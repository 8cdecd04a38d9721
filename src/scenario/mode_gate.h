#pragma once

#include "engine/type_registry.h"

namespace sd {

// Content that belongs to some modes only: when the level loads it keeps its object if the current run
// is one of the ticked modes. A survival wave manager with its spawn points sits under one ticked for
// survival only, so the timed levels are not flooded by its waves. Modes are told apart by the run keys:
// assault ("Assault" 1), survival ("SurvivalMode" 1), and otherwise the level mode (timed, free and
// non-stop levels). `firstLevelOnly` narrows it to a new player's first level (the TV intro);
// `zombieToggle` narrows the level mode to runs with the zombies chosen ("Easy" or "Easy1" 1, as the
// zombies' own kind gate reads them), for hostiles that stand in every assault and survival run but in
// the level mode only come with the zombies.
class ModeGate : public Component {
 public:
  static void describe(TypeInfo<ModeGate>& t);

  bool levelMode = false;
  bool survival = false;
  bool assault = false;
  bool firstLevelOnly = false;  // and only on the first level of a new player ("Level" 1, nothing won yet)
  bool zombieToggle = false;    // the level mode only with the zombies chosen

  // Whether the object stays, by the keys as they are now.
  bool modeChosen() const;

  void onCreate() override;
};

}  // namespace sd
