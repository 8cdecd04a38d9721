#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace sd {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

// The debug log. Every line is kept so tests and the automation dump can read what was said.
class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... a) {
    info(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void warningf(fmt::format_string<A...> f, A&&... a) {
    warning(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  void errorf(fmt::format_string<A...> f, A&&... a) {
    error(fmt::format(f, std::forward<A>(a)...));
  }

  const std::vector<Line>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  // Lines since the last call (the dump reports each line once).
  std::vector<Line> takeNew();

  // Where lines at or above this level are echoed as they are written (standard error by default).
  void echoTo(std::FILE* stream, LogLevel minimum) {
    echo_ = stream;
    echoLevel_ = minimum;
  }

 private:
  std::vector<Line> lines_;
  std::size_t reported_ = 0;
  std::FILE* echo_ = nullptr;
  LogLevel echoLevel_ = LogLevel::Warning;
};

}  // namespace sd
