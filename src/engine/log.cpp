/*
 * Stores each log line, echoes those at or above a chosen level, and hands new ones out through an
 * index of what was already reported.
 */
#include "engine/log.h"

namespace sd {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (echo_ && level >= echoLevel_) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(echo_, "%s: %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
  }
}

bool Log::contains(std::string_view fragment) const {
  for (const Line& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::vector<Log::Line> Log::takeNew() {
  std::vector<Line> out(lines_.begin() + static_cast<long>(reported_), lines_.end());
  reported_ = lines_.size();
  return out;
}

}  // namespace sd
