/*
 * Turns the argument list into RunOptions in one pass, then checks which options may stand
 * together. Those checks wait until after the loop so that the order of the options does not
 * matter. The first problem ends the work with a reason in `error`; options read before it have
 * already been written to `o`, so a false result leaves them partly filled.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace sd {

namespace {
// Accepts the text only as a whole: "12x" stops at the 'x' and fails, and so do an empty text, a
// leading space, a '+' and a number too large for long long. `out` may have changed even when the
// result is false.
bool parseInt(std::string_view text, long long& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// `out` is written before the checks, so it means something only after a true result.
bool parseSeconds(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The empty text needs its own test, because strtod then stops where it began, which is also the
  // end. isfinite refuses "inf", "nan" and overflow such as "1e999".
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

// This text is separate from the parser, so a new or changed option has to be edited in both
// places.
const char* usageText() {
  return "Usage: smashdown [options]\n"
         "  --headless            run without window or sound device\n"
         "  --prefs PATH          preference store file (\":memory:\" for a throwaway store)\n"
         "  --seed N              random seed (default 1)\n"
         "  --dt SECONDS          fixed frame time (default 1/60)\n"
         "  --screen WxH          screen size in pixels (default 1280x720)\n"
         "  --scene NAME          start scene (default Main)\n"
         "  --content DIR         content folder (default: the installed or source content/)\n"
         "  --set KEY=VALUE       write an integer key before the first frame (repeatable)\n"
         "  --run SECONDS         stop after that much unscaled game time (frames x --dt)\n"
         "  --script FILE         run an automation script (.play)\n"
         "  --screenshot FILE     with --run: save a PNG picture of the window, then exit\n"
         "  --record FILE         write the input of a desktop session as a script that replays it\n"
         "  --mute                no sound\n"
         "  --debug-view          open the window with the NPC debug view (F3) on\n"
         "  --autoplay            the bot plays; headless without --script: play the start level to its\n"
         "                        end (or --run seconds), print the result, exit 0 won, 1 lost\n"
         "  --check-content       load every scene and template and report all problems\n"
         "  --help                this text\n"
         "Exit codes: 0 success, 1 a script expectation failed, 2 bad usage or bad content.\n";
}

bool parseCommandLine(int argc, const char* const* argv, RunOptions& o, std::string& error) {
  // Starts at 1 because argv[0] holds the program name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, so "--prefs --mute" makes "--mute" the path.
    // It moves the loop's own `i`, which keeps the value from being read as an option afterwards.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = "option " + std::string(arg) + " needs a value (see --help)";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--headless")
      o.headless = true;
    else if (arg == "--check-content")
      o.checkContent = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--mute")
      o.mute = true;
    else if (arg == "--debug-view")
      o.debugView = true;
    else if (arg == "--autoplay")
      o.autoplay = true;
    else if (arg == "--prefs") {
      if (!value(v)) return false;
      // An empty argument still counts as a value for the lambda above, so emptiness is tested
      // here.
      if (v.empty()) {
        error = "option --prefs needs a file path or :memory:";
        return false;
      }
      o.prefsPath = v;
    } else if (arg == "--seed") {
      long long n = 0;
      if (!value(v)) return false;
      // With negatives refused, the cast to unsigned below keeps the number as typed.
      if (!parseInt(v, n) || n < 0) {
        error = "option --seed takes a whole number of 0 or more, not '" + std::string(v) + "'";
        return false;
      }
      o.seed = static_cast<std::uint64_t>(n);
    } else if (arg == "--dt") {
      double s = 0;
      if (!value(v)) return false;
      if (!parseSeconds(v, s) || s <= 0 || s > 1) {
        error =
            "option --dt takes a frame time in seconds above 0 and at most 1, not '" + std::string(v) + "'";
        return false;
      }
      o.dt = static_cast<float>(s);
      o.dtGiven = true;
    } else if (arg == "--screen") {
      if (!value(v)) return false;
      const auto x = v.find('x');
      long long w = 0, h = 0;
      // Cut at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2",
      // which parseInt refuses. The range is checked on the wide type, before the casts to int.
      if (x == std::string_view::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
          w < 16 || h < 16 || w > 16384 || h > 16384) {
        error = "option --screen takes WIDTHxHEIGHT in pixels (16 to 16384), not '" + std::string(v) + "'";
        return false;
      }
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
    } else if (arg == "--scene") {
      if (!value(v)) return false;
      o.scene = v;
    } else if (arg == "--content") {
      if (!value(v)) return false;
      o.contentDir = v;
    } else if (arg == "--set") {
      if (!value(v)) return false;
      const auto eq = v.find('=');
      long long n = 0;
      // The key must not be empty, and the cut is at the first '=': "a=b=3" leaves "b=3", which is
      // no number. The 32-bit limits are checked before the value is narrowed to int.
      if (eq == std::string_view::npos || eq == 0 || !parseInt(v.substr(eq + 1), n) || n < INT32_MIN ||
          n > INT32_MAX) {
        error = "option --set takes KEY=VALUE with a 32-bit integer value, not '" + std::string(v) + "'";
        return false;
      }
      // Repeated options are appended in the order given, and a key given twice stays in the list
      // twice.
      o.sets.emplace_back(std::string(v.substr(0, eq)), static_cast<int>(n));
    } else if (arg == "--run") {
      double s = 0;
      if (!value(v)) return false;
      if (!parseSeconds(v, s) || s < 0) {
        error = "option --run takes a number of seconds, not '" + std::string(v) + "'";
        return false;
      }
      o.runSeconds = s;
    } else if (arg == "--script") {
      if (!value(v)) return false;
      o.scriptPath = v;
    } else if (arg == "--record") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "option --record needs a file path";
        return false;
      }
      o.recordPath = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      o.screenshotPath = v;
    } else {
      error = "unknown option '" + std::string(arg) + "' (see --help)";
      return false;
    }
  }
  // From here on the options are checked against each other, and the first conflict found is the
  // one reported.
  if (!o.screenshotPath.empty() && !o.runSeconds) {
    error = "option --screenshot needs --run SECONDS to say when to take the picture";
    return false;
  }
  if (o.autoplay && !o.recordPath.empty()) {
    error = "option --autoplay plays for the player; it cannot be combined with --record";
    return false;
  }
  if (!o.recordPath.empty() && (o.headless || !o.scriptPath.empty())) {
    error = "option --record records a desktop session; it cannot be combined with --headless or --script";
    return false;
  }
  // A recording replays step for step only on a fixed frame time (--dt, else 1/60 s).
  if (!o.recordPath.empty()) o.dtGiven = true;
  if (!o.screenshotPath.empty() && o.headless) {
    error = "option --screenshot needs a window; it cannot be combined with --headless";
    return false;
  }
  // --help does not cut the reading short: a wrong option beside it still ends in an error.
  return true;
}

}  // namespace sd
