#pragma once

// The names under which every scene shares progress and the current choice through the preference
// store. One constant per key, spelled exactly as stored; the rules for each key live with the code that
// writes it.

namespace sd::keys {

// Progress and settings, kept across runs.
inline constexpr const char* FirstRun = "FirstRun";
inline constexpr const char* LevelUnlock = "LevelUnlock";
inline constexpr const char* Gold = "Gold";
inline constexpr const char* Weapon = "Weapon";
inline constexpr const char* Weapon2 = "Weapon2";
inline constexpr const char* Shotgun = "Shotgun";
inline constexpr const char* MP5 = "MP5";
inline constexpr const char* AK47 = "AK47";
inline constexpr const char* M4 = "M4";
inline constexpr const char* Sniper = "Sniper";
inline constexpr const char* Bow = "Bow";
inline constexpr const char* Katana = "Katana";
inline constexpr const char* Grenade = "Grenade";
inline constexpr const char* Shield = "Shield";
inline constexpr const char* Soldier = "Soldier";
inline constexpr const char* M1911Ammo = "M1911Ammo";
inline constexpr const char* ShotgunAmmo = "ShotgunAmmo";
inline constexpr const char* MP5Ammo = "MP5Ammo";
inline constexpr const char* AK47Ammo = "AK47Ammo";
inline constexpr const char* M4Ammo = "M4Ammo";
inline constexpr const char* SniperAmmo = "SniperAmmo";
inline constexpr const char* BowAmmo = "BowAmmo";
inline constexpr const char* GrenadeAmmo = "GrenadeAmmo";
inline constexpr const char* M1911Damage = "M1911Damage";
inline constexpr const char* ShotgunDamage = "ShotgunDamage";
inline constexpr const char* MP5Damage = "MP5Damage";
inline constexpr const char* AK47Damage = "AK47Damage";
inline constexpr const char* M4Damage = "M4Damage";
inline constexpr const char* SniperDamage = "SniperDamage";
inline constexpr const char* KnifeDamage = "KnifeDamage";
inline constexpr const char* BowDamage = "BowDamage";
inline constexpr const char* KatanaDamage = "KatanaDamage";
inline constexpr const char* GrenadeDamage = "GrenadeDamage";
inline constexpr const char* ShieldDamage = "ShieldDamage";
inline constexpr const char* Easy = "Easy";
inline constexpr const char* Robot = "Robot";
inline constexpr const char* Granny = "Granny";
inline constexpr const char* Alien = "Alien";
inline constexpr const char* MusicTrack = "MusicTrack";
inline constexpr const char* Grannyinitwave = "Grannyinitwave";

// Current selection, written by a start button and read by the level scene.
inline constexpr const char* Map = "Map";
inline constexpr const char* Level = "Level";
inline constexpr const char* MapAssault = "MapAssault";
inline constexpr const char* Assault = "Assault";
inline constexpr const char* EasyMODE = "EasyMODE";
inline constexpr const char* HardMODE = "HardMODE";
inline constexpr const char* ExtremeMODE = "ExtremeMODE";
inline constexpr const char* SurvivalMode = "SurvivalMode";
inline constexpr const char* NonStopMode = "NonStopMode";
inline constexpr const char* FREEMODE = "FREEMODE";
inline constexpr const char* Easy1 = "Easy1";
inline constexpr const char* Robot1 = "Robot1";
inline constexpr const char* Granny1 = "Granny1";
inline constexpr const char* Alien1 = "Alien1";
inline constexpr const char* ExitMenu = "ExitMenu";

// Level bookkeeping, cleared when a level starts.
inline constexpr const char* GoldLevel = "GoldLevel";
inline constexpr const char* EndLevel = "EndLevel";
inline constexpr const char* Grannynumber = "Grannynumber";
inline constexpr const char* Kid = "Kid";
inline constexpr const char* Page = "Page";
inline constexpr const char* Slender = "Slender";

// Read only: nothing in the game writes it.
inline constexpr const char* touch = "touch";

}  // namespace sd::keys
