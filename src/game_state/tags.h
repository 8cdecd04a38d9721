#pragma once

// Object tags the game code tests or sets. Scene content spells them exactly so.

namespace sd::tags {

// Engine-wide roles.
inline constexpr const char* Untagged = "Untagged";  // the default; also props granny monsters attack
inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "MainCamera";

// Game roles.
inline constexpr const char* Usable = "Usable";    // what the use action reaches
inline constexpr const char* Player1 = "Player1";  // the player part that triggers the kid's hint
inline constexpr const char* Kid = "kid";          // hit surfaces of the kid to protect
inline constexpr const char* Kid1 = "kid1";        // the kid NPC itself
inline constexpr const char* Slender = "Slender";
inline constexpr const char* Brian = "Brian";
inline constexpr const char* Exploder = "Exploder";

// Surfaces the player's impacts tell apart (effects, sounds and bullet marks).
inline constexpr const char* NoHitMark = "NoHitMark";
inline constexpr const char* PickUp = "PickUp";
inline constexpr const char* Interactable = "Interactable";
inline constexpr const char* Dirt = "Dirt";
inline constexpr const char* Metal = "Metal";
inline constexpr const char* Wood = "Wood";
inline constexpr const char* Water = "Water";
inline constexpr const char* Glass = "Glass";
inline constexpr const char* Flesh = "Flesh";
inline constexpr const char* Stone = "Stone";

}  // namespace sd::tags
