/*
 * Shares the game's name and its version text with other code.
 */
#pragma once

namespace sd {
inline constexpr const char* kGameName = "Smashdown";
const char* versionText();
}  // namespace sd
