#pragma once

// Collision layers the game's casts and contacts test (an object's layer is 0–31; a cast's mask holds
// bit 1 << layer for every layer it sees). Scene content puts its objects on these layers.

namespace sd::layers {

inline constexpr int DamageableProps = 0;  // props the player's weapons smash
inline constexpr int SceneGeometry = 10;   // walls, floors and other static scenery
inline constexpr int PlayerBody = 11;      // the player's own body
inline constexpr int NpcHitZones = 13;     // the body parts of NPCs that take hits
inline constexpr int PlayerLean = 20;      // the shapes of a player leaning round a corner

constexpr int mask(int layer) {
  return 1 << layer;
}

// What an NPC's line of sight stops at: props, scenery, the player (body and lean shapes) and other
// NPCs' hit zones. Content and saved tuning know it by its number, 1059841.
inline constexpr int NpcSightMask =
    mask(DamageableProps) | mask(SceneGeometry) | mask(PlayerBody) | mask(NpcHitZones) | mask(PlayerLean);
static_assert(NpcSightMask == 1059841);

inline constexpr int AllLayers = -1;

}  // namespace sd::layers
