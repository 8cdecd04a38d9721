#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sd {

class World;

// One line of an automation script, split into words; quoted texts arrive unquoted and unescaped.
struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
  std::vector<bool> quoted;  // which words were written in double quotes
};

// A parsed .play script. Parsing checks every line's shape, so a typo fails before anything runs.
class Script {
 public:
  // False with "FILE:LINE: reason" on the first bad line.
  bool parse(const std::string& text, const std::string& fileLabel, std::string& error);
  bool load(const std::string& path, std::string& error);
  const std::vector<ScriptLine>& lines() const { return lines_; }
  const std::string& file() const { return file_; }

  // Extra commands (e.g. "ads"), checked at parse time by their word counts and, when given, `check`.
  struct Extension {
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    std::function<bool(const ScriptLine&, std::string& error)> check;
    std::function<bool(World&, const ScriptLine&, std::string& error)> run;
  };
  static std::map<std::string, Extension>& extensions();

 private:
  std::string file_;
  std::vector<ScriptLine> lines_;
};

enum class ScriptOutcome { Passed, ExpectationFailed, BadLine, Stopped };

struct ScriptCommands;

// Runs a script against a world, one command a line, between frames.
class ScriptRunner {
 public:
  ScriptRunner(World& world, float frameSeconds) : world_(world), dt_(frameSeconds) {}
  // Stops early when the world asks to quit or the time limit (unscaled seconds) is reached.
  ScriptOutcome run(const Script& script, double timeLimit, std::string& message);
  // Called after every frame the script runs (the headless demo narrates with it).
  std::function<void(World&)> afterFrame;

 private:
  friend struct ScriptCommands;
  bool runLine(const ScriptLine& line, std::string& error, bool& expectationFailed);
  bool frames(long count);
  bool wait(double seconds);

  World& world_;
  float dt_;
  double timeLimit_ = -1;
  bool stopped_ = false;
  void followAim();
  std::vector<std::string> aimPaths_;  // "aim PATH…": the view turns to the nearest object there every frame
};

}  // namespace sd
