#pragma once

// The names under which every scene shares progress and the current choice through the preference
// store. One constant per key, spelled exactly as stored; the rules for each key live with the code that
// writes it. Each is a PrefKey, so the many reads a frame makes find their entry without a search.

#include "engine/prefs.h"

namespace sd::keys {

// Progress and settings, kept across runs.
inline const PrefKey FirstRun{"FirstRun"};
inline const PrefKey LevelUnlock{"LevelUnlock"};
inline const PrefKey Gold{"Gold"};
inline const PrefKey Weapon{"Weapon"};
inline const PrefKey Weapon2{"Weapon2"};
inline const PrefKey Shotgun{"Shotgun"};
inline const PrefKey MP5{"MP5"};
inline const PrefKey AK47{"AK47"};
inline const PrefKey M4{"M4"};
inline const PrefKey Sniper{"Sniper"};
inline const PrefKey Bow{"Bow"};
inline const PrefKey Katana{"Katana"};
inline const PrefKey Grenade{"Grenade"};
inline const PrefKey Shield{"Shield"};
inline const PrefKey Soldier{"Soldier"};
inline const PrefKey M1911Ammo{"M1911Ammo"};
inline const PrefKey ShotgunAmmo{"ShotgunAmmo"};
inline const PrefKey MP5Ammo{"MP5Ammo"};
inline const PrefKey AK47Ammo{"AK47Ammo"};
inline const PrefKey M4Ammo{"M4Ammo"};
inline const PrefKey SniperAmmo{"SniperAmmo"};
inline const PrefKey BowAmmo{"BowAmmo"};
inline const PrefKey GrenadeAmmo{"GrenadeAmmo"};
inline const PrefKey M1911Damage{"M1911Damage"};
inline const PrefKey ShotgunDamage{"ShotgunDamage"};
inline const PrefKey MP5Damage{"MP5Damage"};
inline const PrefKey AK47Damage{"AK47Damage"};
inline const PrefKey M4Damage{"M4Damage"};
inline const PrefKey SniperDamage{"SniperDamage"};
inline const PrefKey KnifeDamage{"KnifeDamage"};
inline const PrefKey BowDamage{"BowDamage"};
inline const PrefKey KatanaDamage{"KatanaDamage"};
inline const PrefKey GrenadeDamage{"GrenadeDamage"};
inline const PrefKey ShieldDamage{"ShieldDamage"};
inline const PrefKey Easy{"Easy"};
inline const PrefKey Robot{"Robot"};
inline const PrefKey Granny{"Granny"};
inline const PrefKey Alien{"Alien"};
inline const PrefKey MusicTrack{"MusicTrack"};
inline const PrefKey Grannyinitwave{"Grannyinitwave"};

// Current selection, written by a start button and read by the level scene.
inline const PrefKey Map{"Map"};
inline const PrefKey Level{"Level"};
inline const PrefKey MapAssault{"MapAssault"};
inline const PrefKey Assault{"Assault"};
inline const PrefKey EasyMODE{"EasyMODE"};
inline const PrefKey HardMODE{"HardMODE"};
inline const PrefKey ExtremeMODE{"ExtremeMODE"};
inline const PrefKey SurvivalMode{"SurvivalMode"};
inline const PrefKey NonStopMode{"NonStopMode"};
inline const PrefKey FREEMODE{"FREEMODE"};
inline const PrefKey Easy1{"Easy1"};
inline const PrefKey Robot1{"Robot1"};
inline const PrefKey Granny1{"Granny1"};
inline const PrefKey Alien1{"Alien1"};
inline const PrefKey ExitMenu{"ExitMenu"};

// Level bookkeeping, cleared when a level starts.
inline const PrefKey GoldLevel{"GoldLevel"};
inline const PrefKey EndLevel{"EndLevel"};
inline const PrefKey Grannynumber{"Grannynumber"};
inline const PrefKey Kid{"Kid"};
inline const PrefKey Page{"Page"};
inline const PrefKey Slender{"Slender"};

// Read only: nothing in the game writes it.
inline const PrefKey touch{"touch"};

}  // namespace sd::keys
