#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

class Log;

// Settings of the advertising SDKs. The application identifier belongs to the advertising account, so
// it is a setting of the installation, never a value in code or content:
//   environment  SMASHDOWN_AD_APP_ID, SMASHDOWN_AD_VIDEO_SECONDS (these win), or
//   config file  smashdown.conf in the user's config folder, lines "ad_app_id = …", "ad_video_seconds = …",
//                '#' starts a comment.
struct AdSettings {
  std::string applicationId;  // empty when none is set
  float videoSeconds = 5.f;   // length of the local stand-in's video
  std::string idSource;       // where the identifier came from, for the log; empty when none
};

inline constexpr const char* kAdAppIdVariable = "SMASHDOWN_AD_APP_ID";
inline constexpr const char* kAdVideoSecondsVariable = "SMASHDOWN_AD_VIDEO_SECONDS";
inline constexpr float kMaxVideoSeconds = 600.f;

// $XDG_CONFIG_HOME/smashdown/smashdown.conf, else ~/.config/smashdown/smashdown.conf; empty when neither
// folder is known.
std::string defaultAdConfigPath();

// Reads the config text into `out`; every line that cannot be used is reported as a sentence naming the
// file and line, and skipped.
void parseAdConfig(std::string_view text, const std::string& fileLabel, AdSettings& out,
                   std::vector<std::string>& problems);

// The settings from the config file (when it exists) overridden by the environment. Problems go to the
// log as warnings; nothing here is fatal.
using EnvironmentLookup = std::function<const char*(const char*)>;
AdSettings loadAdSettings(Log& log, const EnvironmentLookup& environment, const std::string& configPath);

}  // namespace sd
