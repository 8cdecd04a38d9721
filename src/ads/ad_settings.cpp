/*
 * Builds the advertising settings in layers: the defaults of AdSettings, then the config file,
 * then the environment, so a later valid value replaces an earlier one. A value that fails its
 * check leaves the one below it standing, so the caller gets settings back even from a damaged
 * file. Problems are collected as sentences while the sources are read and logged together at the
 * end.
 */
#include "ads/ad_settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/text_format.h"

namespace sd {

namespace {

// The result is a view into the caller's characters, so it lives no longer than they do. Dropping
// '\r' is what lets files with CRLF line ends work, since lines are cut at '\n' alone.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A positive number of seconds up to the cap; false for anything else.
bool parseSeconds(std::string_view text, float& out) {
  // strtof needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string s(trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The end check refuses trailing text such as "5s", and isfinite refuses "inf", "nan" and
  // overflow, which strtof accepts. "600" passes, "0" and "601" do not. `out` is written after all
  // checks, so a failure keeps the caller's value.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0.f || v > kMaxVideoSeconds) return false;
  out = v;
  return true;
}

// Identifiers are printable and contain no spaces; anything else is a damaged setting.
bool plausibleIdentifier(std::string_view id) {
  if (id.empty() || id.size() > 256) return false;
  for (char c : id)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace

std::string defaultAdConfigPath() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over and HOME is tried instead.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "smashdown" / "smashdown.conf").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".config" / "smashdown" / "smashdown.conf").string();
  return {};
}

void parseAdConfig(std::string_view text, const std::string& fileLabel, AdSettings& out,
                   std::vector<std::string>& problems) {
  int lineNumber = 0;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without '\n' gives npos: the line takes all the rest, and the emptied text ends
    // the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      problems.push_back(
          formatText("{}:{}: expected 'name = value', found '{}'.", fileLabel, lineNumber, line));
      continue;
    }
    const std::string_view name = trim(line.substr(0, eq));
    // The split is at the first '=', so "ad_app_id = a=b" gives the value "a=b".
    const std::string_view value = trim(line.substr(eq + 1));
    if (name == "ad_app_id") {
      if (!plausibleIdentifier(value)) {
        problems.push_back(
            formatText("{}:{}: ad_app_id must be one word of printable characters; the setting is ignored.",
                       fileLabel, lineNumber));
        continue;
      }
      out.applicationId = std::string(value);
      out.idSource = fileLabel;
    } else if (name == "ad_video_seconds") {
      if (!parseSeconds(value, out.videoSeconds))
        problems.push_back(
            formatText("{}:{}: ad_video_seconds must be a number of seconds above 0 and up to {}, "
                       "not '{}'; keeping {}.",
                       fileLabel, lineNumber, kMaxVideoSeconds, value, out.videoSeconds));
    } else {
      problems.push_back(formatText("{}:{}: unknown setting '{}' is ignored.", fileLabel, lineNumber, name));
    }
  }
}

AdSettings loadAdSettings(Log& log, const EnvironmentLookup& environment, const std::string& configPath) {
  AdSettings settings;
  std::vector<std::string> problems;
  if (!configPath.empty()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(configPath, ec)) {
      std::ifstream in(configPath, std::ios::binary);
      std::ostringstream text;
      if (in && (text << in.rdbuf()))
        parseAdConfig(text.str(), configPath, settings, problems);
      else
        problems.push_back(formatText("The advertising config file {} could not be read.", configPath));
    }
  }
  if (environment) {
    // A variable that is set but empty counts as unset and does not wipe the file's identifier.
    if (const char* id = environment(kAdAppIdVariable); id && id[0] != '\0') {
      if (plausibleIdentifier(id)) {
        settings.applicationId = id;
        settings.idSource = kAdAppIdVariable;
      } else {
        problems.push_back(
            formatText("{} must be one word of printable characters; it is ignored.", kAdAppIdVariable));
      }
    }
    if (const char* s = environment(kAdVideoSecondsVariable); s && s[0] != '\0')
      if (!parseSeconds(s, settings.videoSeconds))
        problems.push_back(
            formatText("{} must be a number of seconds above 0 and up to {}, not '{}'; keeping {}.",
                       kAdVideoSecondsVariable, kMaxVideoSeconds, s, settings.videoSeconds));
  }
  for (const auto& p : problems) log.warning(p);
  return settings;
}

}  // namespace sd
