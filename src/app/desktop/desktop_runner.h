#pragma once

#include "app/run_options.h"

namespace sd {

class World;

// Runs the world in a window until it quits, the window closes or `options.runSeconds` of unscaled time
// have passed (then `options.screenshotPath`, when set, receives a PNG of the last frame). Each frame:
// window events into the world's input and pointer presses, one world step of the real frame time (capped
// at 0.1 s) or of `options.dt` when it was given, the 3D scene and the screen overlay, then the swap.
// Returns 0, or 2 when no window can be opened or the screenshot cannot be written.
int runDesktop(World& world, const RunOptions& options);

}  // namespace sd
