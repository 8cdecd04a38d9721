#pragma once

namespace sd {

// Adds the `autoplay on|off` script command: the bot takes over the player's controls, or hands them
// back (released: no movement, nothing held).
void registerAutoplayScriptCommand();

}  // namespace sd
