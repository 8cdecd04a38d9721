#pragma once

// Runs the built game as its own process, the way a player or CI starts it, for tests of the executable.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace sd::test {

// The executable sits next to the test binaries in the build folder.
inline std::string smashdownExecutable() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "smashdown").string();
}

// Each run gets a home of its own: the default store, settings and caches of a run never meet another
// test's (or the developer's own).
inline std::string ownHome(const TempFolder& home) {
  const std::string h = home.path().string();
  return "env HOME=" + h + " XDG_DATA_HOME=" + h + "/data XDG_CONFIG_HOME=" + h +
         "/config XDG_STATE_HOME=" + h + "/state ";
}

struct GameRun {
  int code;            // the exit code, or -1 when the game did not exit normally
  std::string output;  // standard output and standard error together
};

inline GameRun runSmashdown(const TempFolder& home, const std::string& args) {
  const std::string command = ownHome(home) + smashdownExecutable() + " " + args + " 2>&1";
  GameRun r{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) r.output += buffer.data();
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace sd::test
