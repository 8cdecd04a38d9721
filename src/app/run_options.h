#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sd {

// What the command line asked for.
struct RunOptions {
  bool headless = false;
  bool checkContent = false;
  bool help = false;
  bool mute = false;
  bool debugView = false;  // the window opens with the NPC debug view (F3) on
  bool autoplay = false;   // the bot plays the level through the player's controls
  std::string prefsPath;   // empty: the default location; ":memory:" a throwaway store
  std::uint64_t seed = 1;
  float dt = 1.f / 60.f;
  bool dtGiven = false;  // a fixed frame time was asked for (desktop runs use the real frame time otherwise)
  int screenWidth = 1280;
  int screenHeight = 720;
  std::string scene = "Main";
  std::string contentDir;
  std::vector<std::pair<std::string, int>> sets;
  std::optional<double> runSeconds;
  std::string scriptPath;
  std::string screenshotPath;
  std::string recordPath;  // desktop sessions: the input written as a .play script
};

}  // namespace sd
