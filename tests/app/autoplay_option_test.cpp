// The bot from the command line and from a script.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay_script_command.h"
#include "app/command_line.h"
#include "app/script.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

namespace fs = std::filesystem;

TEST(AutoplayOption, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    bool autoplay;
    const char* error;
  };
  // In the last case parsing fails because the bot and recording exclude each other, yet autoplay
  // is still expected to be set in the options.
  const Case cases[] = {
      {{"smashdown", "--autoplay"}, true, true, ""},
      {{"smashdown", "--headless", "--autoplay", "--scene", "dust"}, true, true, ""},
      {{"smashdown"}, true, false, ""},
      {{"smashdown", "--autoplay", "--record", "x.play"}, false, true, "--autoplay plays for the player"},
  };
  for (const Case& c : cases) {
    // New options for each case, so the run without the flag really tests the default.
    RunOptions o;
    std::string error;
    EXPECT_EQ(parseCommandLine(static_cast<int>(c.args.size()), c.args.data(), o, error), c.ok) << error;
    EXPECT_EQ(o.autoplay, c.autoplay);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(AutoplayOption, ScriptCommandIsCheckedBeforeTheScriptRuns) {
  // The command has to be registered before the first parse, or the parser would not know its name
  // and arguments.
  registerAutoplayScriptCommand();
  struct Case {
    const char* text;
    bool ok;
    const char* error;
  };
  // Errors start with the name passed to parse and the line, so the bad word on the second line is
  // reported as t.play:2. A quoted "on" is refused although the bare word is accepted.
  const Case cases[] = {
      {"autoplay on\nautoplay off\n", true, ""},
      {"frames 1\nautoplay maybe\n", false, "t.play:2: 'autoplay' takes on or off, not 'maybe'"},
      {"autoplay \"on\"\n", false, "'autoplay' takes on or off"},
      {"autoplay\n", false, "t.play:1:"},
      {"autoplay on off\n", false, "t.play:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Script script;
    std::string error;
    // The script is only parsed, never run, so a wrong argument must be found here.
    EXPECT_EQ(script.parse(c.text, "t.play", error), c.ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Headless, the bot plays the start level to its end and says how it went; the exit code tells a win.
TEST(AutoplayOption, HeadlessRunPlaysTheLevelAndTellsTheResult) {
  const test::TempFolder home("smashdown-autoplay");
  // The fixed seed makes the fights repeatable, so a won level stays won from one test run to the
  // next. Preferences are held in memory, and each case sets the keys it needs with --set.
  const std::string base =
      "--headless --prefs :memory: --seed 1 --content " SMASHDOWN_SOURCE_CONTENT " --autoplay ";
  struct Case {
    const char* what;
    std::string args;
    int code;
    const char* line;
  };
  // The exit code is 0 for a win, 1 for a level that was not finished and 2 when there was no
  // level to play. The third case gets 1 because --run 2 ends it long before level 59 can be won.
  const Case cases[] = {
      {"a won timed level", "--scene dust --set Level=1 --set Map=0 --set LevelUnlock=1", 0,
       "autoplay: dust, timed level 1: won in "},
      {"through the dispatcher, into an assault level",
       "--scene Loading --set Assault=1 --set Map=99 --set Level=1 "
       "--set EasyMODE=1 --set MapAssault=4",
       0, "autoplay: nuke, assault level 1: won in "},
      {"cut short by --run: not finished is not a win", "--scene dust --set Level=59 --set Map=5 --run 2", 1,
       "autoplay: dust, timed level 59: not finished in "},
      {"no level to play", "--scene Main --run 1", 2, "--autoplay found no level to play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs the real program as a process of its own, so the exit code and the printed line are
    // checked as a user would get them.
    const test::GameRun r = test::runSmashdown(home, base + c.args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace sd
