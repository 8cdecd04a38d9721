#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/world_report.h"
#include "engine/content_json.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

namespace {

struct CommandShape {
  const char* name;
  std::size_t minArgs;
  std::size_t maxArgs;
};
constexpr CommandShape kCommands[] = {
    {"set", 2, 2},   {"load", 1, 1},  {"frames", 1, 1}, {"wait", 1, 1},   {"press", 1, 1},
    {"click", 2, 2}, {"call", 1, 16}, {"input", 2, 2},  {"expect", 2, 3}, {"dump", 0, 1},
};

bool toInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool splitLine(const std::string& raw, ScriptLine& line, std::string& error) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < raw.size()) {
        const char d = raw[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          if (i >= raw.size()) break;
          const char e = raw[i++];
          if (e == 'n')
            word += '\n';
          else if (e == '"')
            word += '"';
          else if (e == '\\')
            word += '\\';
          else {
            error = std::string("unknown escape '\\") + e + "' in a quoted text (use \\n, \\\" or \\\\)";
            return false;
          }
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "a quoted text is not closed";
        return false;
      }
      line.words.push_back(word);
      line.quoted.push_back(true);
      continue;
    }
    std::string word;
    while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') word += raw[i++];
    line.words.push_back(word);
    line.quoted.push_back(false);
  }
  return true;
}

std::string describeShape(const char* name, std::size_t minArgs, std::size_t maxArgs) {
  std::string s = std::string("'") + name + "' takes ";
  if (minArgs == maxArgs)
    s += std::to_string(minArgs);
  else
    s += std::to_string(minArgs) + " to " + std::to_string(maxArgs);
  return s + " argument(s)";
}

bool checkShape(const ScriptLine& line, std::string& error) {
  const std::string& cmd = line.words[0];
  const std::size_t args = line.words.size() - 1;
  for (const auto& c : kCommands) {
    if (cmd != c.name) continue;
    if (args < c.minArgs || args > c.maxArgs) {
      error = describeShape(c.name, c.minArgs, c.maxArgs);
      return false;
    }
    if (cmd == "expect") {
      const std::string& what = line.words[1];
      const std::size_t want = (what == "key" || what == "active") ? 3 : 2;
      if (what != "scene" && what != "key" && what != "timescale" && what != "text" && what != "no-text" &&
          what != "active" && what != "log") {
        error = "unknown expectation '" + what + "' (scene, key, timescale, text, no-text, active, log)";
        return false;
      }
      if (args != want) {
        error = "'expect " + what + "' takes " + std::to_string(want - 1) + " argument(s)";
        return false;
      }
    }
    return true;
  }
  auto& ext = Script::extensions();
  if (auto it = ext.find(cmd); it != ext.end()) {
    if (args < it->second.minArgs || args > it->second.maxArgs) {
      error = describeShape(cmd.c_str(), it->second.minArgs, it->second.maxArgs);
      return false;
    }
    return true;
  }
  error = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace

std::map<std::string, Script::Extension>& Script::extensions() {
  static std::map<std::string, Extension> ext;
  return ext;
}

bool Script::parse(const std::string& text, const std::string& fileLabel, std::string& error) {
  file_ = fileLabel;
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    ScriptLine line;
    line.number = number;
    std::string why;
    if (!splitLine(raw, line, why) || (!line.words.empty() && !checkShape(line, why))) {
      error = fileLabel + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (!line.words.empty()) lines_.push_back(std::move(line));
  }
  return true;
}

bool Script::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script file '" + path + "'";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return parse(s.str(), path, error);
}

// --- running ------------------------------------------------------------------------------------------

bool ScriptRunner::frames(long count) {
  for (long i = 0; i < count; ++i) {
    if (world_.quitRequested() || (timeLimit_ >= 0 && world_.time().unscaledTime() >= timeLimit_ - 1e-9)) {
      stopped_ = true;
      return false;
    }
    world_.step(dt_);
    if (afterFrame) afterFrame(world_);
  }
  return true;
}

bool ScriptRunner::wait(double seconds) {
  const double until = world_.time().unscaledTime() + seconds;
  do {
    if (!frames(1)) return false;
  } while (world_.time().unscaledTime() < until - 1e-9);
  return true;
}

ScriptOutcome ScriptRunner::run(const Script& script, double timeLimit, std::string& message) {
  timeLimit_ = timeLimit;
  for (const ScriptLine& line : script.lines()) {
    std::string error;
    bool expectationFailed = false;
    if (!runLine(line, error, expectationFailed)) {
      message = script.file() + ":" + std::to_string(line.number) + ": " + error;
      return expectationFailed ? ScriptOutcome::ExpectationFailed : ScriptOutcome::BadLine;
    }
    if (stopped_) return ScriptOutcome::Stopped;
  }
  return ScriptOutcome::Passed;
}

namespace {

// Finds the first active, interactable button of the active scene (then of the kept objects) that calls
// the operation.
Button* findButton(World& world, const std::string& operation) {
  Button* found = nullptr;
  world.forEachRoot([&](SceneObject& root) {
    if (found) return;
    std::vector<Button*> buttons;
    root.getAllInChildren<Button>(buttons, false);
    for (Button* b : buttons)
      if (b->isActiveAndEnabled() && b->interactable && b->calls(operation)) {
        found = b;
        return;
      }
  });
  return found;
}

bool argumentFor(World& world, ArgKind kind, const std::string& word, bool quoted, Value& out,
                 std::string& why) {
  long long i = 0;
  double d = 0;
  switch (kind) {
    case ArgKind::Bool:
      if (!quoted && (word == "true" || word == "false")) {
        out = word == "true";
        return true;
      }
      break;
    case ArgKind::Int:
      if (!quoted && toInt(word, i) && i >= INT32_MIN && i <= INT32_MAX) {
        out = static_cast<int>(i);
        return true;
      }
      break;
    case ArgKind::Float:
      if (!quoted && toNumber(word, d)) {
        out = static_cast<float>(d);
        return true;
      }
      break;
    case ArgKind::String:
      if (quoted) {
        out = word;
        return true;
      }
      break;
    case ArgKind::ObjectRef:
      if (!quoted && word == "none") {
        out = static_cast<Handled*>(nullptr);
        return true;
      }
      if (!quoted && !word.empty() && word[0] == '/') {
        if (SceneObject* o = world.findPath(word)) {
          out = static_cast<Handled*>(o);
          return true;
        }
        why = "no object at '" + word + "'";
        return false;
      }
      break;
    case ArgKind::Vec3: {
      glm::vec3 p;
      if (!quoted && parseVec3Argument(word, p)) {
        out = p;
        return true;
      }
      break;
    }
  }
  why = "argument '" + word + "' is not " + argKindName(kind);
  return false;
}

bool anyTextShows(World& world, const std::string& text) {
  bool found = false;
  forEachShownText(world, [&](const ShownText& t) {
    if (t.active && t.text == text) found = true;
  });
  return found;
}

}  // namespace

bool ScriptRunner::runLine(const ScriptLine& line, std::string& error, bool& expectationFailed) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  long long n = 0;
  double seconds = 0;

  if (cmd == "set") {
    if (!toInt(w[2], n) || n < INT32_MIN || n > INT32_MAX) {
      error = "'set' needs a 32-bit integer value, not '" + w[2] + "'";
      return false;
    }
    world_.prefs().set(w[1], static_cast<int>(n));
    return true;
  }
  if (cmd == "load") {
    world_.loadScene(w[1]);
    return true;
  }
  if (cmd == "frames") {
    if (!toInt(w[1], n) || n < 0) {
      error = "'frames' needs a whole number of frames, not '" + w[1] + "'";
      return false;
    }
    frames(static_cast<long>(n));
    return true;
  }
  if (cmd == "wait") {
    if (!toNumber(w[1], seconds) || seconds < 0) {
      error = "'wait' needs a number of seconds, not '" + w[1] + "'";
      return false;
    }
    wait(seconds);
    return true;
  }
  if (cmd == "press") {
    Button* b = findButton(world_, w[1]);
    if (!b) {
      error =
          "no active, interactable button calls '" + w[1] + "' in scene '" + world_.activeSceneName() + "'";
      return false;
    }
    ScreenRect r;
    if (!world_.ui().screenRect(b->object(), r)) {
      error = "the button " + b->object().path() + " that calls '" + w[1] + "' is not on any active canvas";
      return false;
    }
    const float cx = r.x + r.w / 2, cyUp = r.y + r.h / 2;
    world_.ui().pressAt(cx, static_cast<float>(world_.screen().height) - cyUp);
    return true;
  }
  if (cmd == "click") {
    double x = 0, y = 0;
    if (!toNumber(w[1], x) || !toNumber(w[2], y)) {
      error = "'click' needs two pixel coordinates";
      return false;
    }
    world_.ui().pressAt(static_cast<float>(x), static_cast<float>(y));
    return true;
  }
  if (cmd == "call") {
    const auto dot = w[1].find('.');
    if (dot == std::string::npos) {
      error = "'call' needs Type.Operation, not '" + w[1] + "'";
      return false;
    }
    const std::string typeName = w[1].substr(0, dot), opName = w[1].substr(dot + 1);
    Component* target = nullptr;
    world_.forEachRoot([&](SceneObject& root) {
      if (target) return;
      std::vector<Component*> all;
      root.getAllInChildren<Component>(all, false);
      for (Component* c : all)
        if (c->enabled() && c->type().is(typeName)) {
          target = c;
          return;
        }
    });
    if (!target) {
      error = "no enabled " + typeName + " in scene '" + world_.activeSceneName() + "'";
      return false;
    }
    const OpDesc* op = target->type().op(opName);
    if (!op) {
      error = typeName + " has no operation '" + opName + "'";
      return false;
    }
    if (op->params.size() != w.size() - 2) {
      error = w[1] + " takes " + std::to_string(op->params.size()) + " argument(s), not " +
              std::to_string(w.size() - 2);
      return false;
    }
    std::vector<Value> args;
    for (std::size_t i = 0; i < op->params.size(); ++i) {
      Value v;
      if (!argumentFor(world_, op->params[i], w[i + 2], line.quoted[i + 2], v, error)) return false;
      args.push_back(std::move(v));
    }
    op->invoke(*target, args);
    return true;
  }
  if (cmd == "input") {
    if (auto action = inputActionByName(w[1])) {
      if (w[2] == "down")
        world_.input().setHeld(*action, true);
      else if (w[2] == "up")
        world_.input().setHeld(*action, false);
      else if (w[2] == "tap")
        world_.input().tap(*action);
      else {
        error = "'input " + w[1] + "' takes down, up or tap, not '" + w[2] + "'";
        return false;
      }
      return true;
    }
    if (auto axis = inputAxisByName(w[1])) {
      if (!toNumber(w[2], seconds)) {
        error = "'input " + w[1] + "' takes a number from -1 to 1";
        return false;
      }
      world_.input().setAxis(*axis, static_cast<float>(seconds));
      return true;
    }
    error = "unknown input action '" + w[1] + "'";
    return false;
  }
  if (cmd == "dump") {
    const std::string report = worldReport(world_).dump(2);
    if (w.size() == 1) {
      std::fwrite(report.data(), 1, report.size(), stdout);
      std::fputc('\n', stdout);
      return true;
    }
    std::ofstream out(w[1], std::ios::binary);
    if (!out || !(out << report << '\n')) {
      error = "cannot write the dump to '" + w[1] + "'";
      return false;
    }
    return true;
  }
  if (cmd == "expect") {
    const std::string& what = w[1];
    auto fail = [&](std::string why) {
      error = std::move(why);
      expectationFailed = true;
      return false;
    };
    if (what == "scene") {
      if (world_.activeSceneName() != w[2])
        return fail("expected scene '" + w[2] + "', but the active scene is '" + world_.activeSceneName() +
                    "'");
      return true;
    }
    if (what == "key") {
      if (!toInt(w[3], n)) {
        error = "'expect key' needs an integer value, not '" + w[3] + "'";
        return false;
      }
      const int actual = world_.prefs().get(w[2]);
      if (actual != n)
        return fail("expected key " + w[2] + " to be " + w[3] + ", but it is " + std::to_string(actual));
      return true;
    }
    if (what == "timescale") {
      if (!toNumber(w[2], seconds)) {
        error = "'expect timescale' needs a number, not '" + w[2] + "'";
        return false;
      }
      if (std::abs(world_.time().timeScale() - seconds) > 1e-4)
        return fail("expected time scale " + w[2] + ", but it is " +
                    fmt::format("{:g}", world_.time().timeScale()));
      return true;
    }
    if (what == "text" || what == "no-text") {
      const bool shown = anyTextShows(world_, w[2]);
      if (what == "text" && !shown) return fail("expected a shown text \"" + w[2] + "\", but none shows it");
      if (what == "no-text" && shown)
        return fail("expected no shown text \"" + w[2] + "\", but one shows it");
      return true;
    }
    if (what == "active") {
      if (w[3] != "true" && w[3] != "false") {
        error = "'expect active' takes true or false, not '" + w[3] + "'";
        return false;
      }
      SceneObject* o = world_.findPath(w[2]);
      if (!o) return fail("expected an object at '" + w[2] + "', but there is none");
      const bool want = w[3] == "true";
      if (o->activeInHierarchy() != want)
        return fail("expected " + w[2] + " to be " + (want ? "active" : "inactive") + ", but it is " +
                    (want ? "inactive" : "active"));
      return true;
    }
    if (what == "log") {
      if (!world_.log().contains(w[2])) return fail("expected a log line containing \"" + w[2] + "\"");
      return true;
    }
  }
  auto& ext = Script::extensions();
  if (auto it = ext.find(cmd); it != ext.end()) return it->second.run(world_, line, error);
  error = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace sd
