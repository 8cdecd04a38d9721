#pragma once

#include <memory>
#include <string>

#include "app/run_options.h"

namespace sd {

class World;

// Builds the world the executable runs: content folder, preference store, screen, engine services and
// the keys given with --set. Null with a one-line reason when an option cannot be honoured.
std::unique_ptr<World> createGameWorld(const RunOptions& options, std::string& error);
// The content folder to use: the one asked for, else the installed one, else the source tree's.
std::string resolveContentDir(const RunOptions& options, const char* argv0);

}  // namespace sd
