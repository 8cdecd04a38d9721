#pragma once

#include "app/run_options.h"

namespace sd {

class World;
class Script;

// Runs the world without window or sound: the start scene, then the script (or --run seconds, or a short
// demo). Returns the exit code.
int runHeadless(World& world, const RunOptions& options, const Script* script);

}  // namespace sd
