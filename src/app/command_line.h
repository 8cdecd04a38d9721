#pragma once

#include <string>

#include "app/run_options.h"

namespace sd {

// Reads the command line into options. False with a one-line reason naming the option at fault.
bool parseCommandLine(int argc, const char* const* argv, RunOptions& options, std::string& error);
const char* usageText();

}  // namespace sd
