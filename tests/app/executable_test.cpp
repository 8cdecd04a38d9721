/*
 * Runs the game as a separate process and judges it by what a caller sees: the exit code, the
 * printed output and the store file left on disk. Each test has its own temporary folder, which
 * holds the scripts it writes and serves as the home of the runs it starts. One test is a table of
 * command lines with the code and output they must give; the other two start the game several
 * times over one store file, so there the order of the runs matters.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return std::string(SMASHDOWN_FIXTURES) + "/" + name;
}

using Result = sd::test::GameRun;
using sd::test::ownHome;
using sd::test::runSmashdown;
std::string smashdown() {
  return sd::test::smashdownExecutable();
}

// The stream is a temporary, so it is flushed and closed at the end of its statement and the file
// is complete before a game process opens it. The name matters too: script errors quote it, which
// is why a case can look for "fail.play:2".
std::string writeScript(const sd::test::TempFolder& folder, const std::string& name,
                        const std::string& text) {
  const std::string path = folder.file(name);
  std::ofstream(path) << text;
  return path;
}

TEST(Executable, ExitCodesAndOneLineReasons) {
  const sd::test::TempFolder home("smashdown-exe");
  const std::string minimal = "--headless --prefs :memory: --content " + fixture("minimal");
  struct Case {
    std::string args;
    // In this table 0 is a run or check that succeeded, 1 a script whose expectation failed, and 2
    // options, content or a script that could not be used.
    int code;
    std::string says;
  };
  // All the entries, and so all the script files, are made before the first run. They share one
  // folder, so every script needs its own name: a second "pass.play" would replace the first.
  const std::vector<Case> cases = {
      {minimal + " --run 1", 0, ""},
      {"--check-content --content " + fixture("minimal"), 0, "Content OK"},
      {"--check-content --content " + fixture("broken"), 2,
       "/broken/scenes/Main.json, object /Canvas/Title, field UiText.txt: unknown field of UiText."},
      {"--check-content --content " + fixture("broken"), 2,
       "/broken/templates/crate.json, object /Crate, field MeshView.size: expected a list of 3 numbers."},
      {minimal + " --scene Nowhere --run 1", 2, "the start scene 'Nowhere' could not be opened"},
      // The JSON library refuses a number beyond a double by throwing; that is a content error too.
      {"--check-content --content " + fixture("huge_number"), 2,
       "/huge_number/scenes/Main.json: not valid JSON, number overflow parsing '1e400'."},
      {"--headless --prefs :memory: --run 0.1 --content " + fixture("huge_number"), 2,
       "the start scene 'Main' could not be opened"},
      {"--headless --speed 3", 2, "smashdown: unknown option '--speed' (see --help)"},
      {"--headless --dt 0", 2, "option --dt takes a frame time in seconds above 0"},
      {"--headless --screen 800by600", 2, "option --screen takes WIDTHxHEIGHT"},
      {"--headless --set Gold", 2, "option --set takes KEY=VALUE"},
      {minimal + " --script " +
           writeScript(home, "pass.play", "expect text \"Minimal\"\nset Gold 5\nexpect key Gold 5\n"),
       0, ""},
      {minimal + " --set Gold=9 --script " + writeScript(home, "fail.play", "wait 0.2\nexpect key Gold 10\n"),
       1, "fail.play:2: expected key Gold to be 10, but it is 9"},
      {minimal + " --script " + writeScript(home, "bad.play", "frames 1\nexpect sky blue\n"), 2,
       "bad.play:2: unknown expectation 'sky'"},
      {minimal + " --script /no/such/file.play", 2, "cannot read script file '/no/such/file.play'"},
      // A script is checked whole: the first line would have stored a key before the typo was reached.
      {minimal + " --script " + writeScript(home, "late.play", "set Gold 5\nframes 1\nset Gold abc\n"), 2,
       "late.play:3: 'set' needs a 32-bit integer value, not 'abc'"},
      // Without a script or a time limit the demo tour plays; a content folder without one is an error.
      {"--headless --prefs :memory: --content " + fixture("minimal"), 2,
       "smashdown: the demo tour cannot be played: cannot read script file"},
  };
  for (const Case& c : cases) {
    const Result r = runSmashdown(home, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Executable, ProgressSurvivesARestartInTheStoreFile) {
  const sd::test::TempFolder home("smashdown-exe");
  const std::string store = home.file("exe_prefs.db");
  const std::string base = "--headless --content " + fixture("minimal") + " --prefs " + store;
  // An assertion, because the second run proves nothing unless the first one stored the key. The
  // two are separate processes, so the value can only pass between them through the file.
  ASSERT_EQ(runSmashdown(home, base + " --set LevelUnlock=12 --run 0.1").code, 0);
  const Result again =
      runSmashdown(home, base + " --script " + writeScript(home, "keep.play", "expect key LevelUnlock 12\n"));
  EXPECT_EQ(again.code, 0) << again.output;
}

TEST(Executable, TheDemoTourLeavesThePlayersStoreAloneAndPlaysWhateverAStoreHolds) {
  const sd::test::TempFolder home("smashdown-exe");
  // Where the game keeps the player's own store when no --prefs is given.
  const fs::path store = home.path() / "data" / "smashdown" / "prefs.db";
  const std::string env = ownHome(home);
  // Progress of a player who has been through assault runs and the shop.
  ASSERT_EQ(std::system((env + smashdown() +
                         " --headless --set MapAssault=5 --set Gold=777 --set Level=4 "
                         "--run 0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  ASSERT_TRUE(fs::exists(store));
  // Taken after the run that fills the store and before the demo, so a write by the demo shows as
  // a later time.
  const auto stamp = fs::last_write_time(store);
  const int demo = std::system((env + smashdown() + " --headless >/dev/null 2>&1").c_str());
  // std::system gives back a wait status, not the exit code itself, so the code has to be taken
  // out with the macros.
  EXPECT_TRUE(WIFEXITED(demo) && WEXITSTATUS(demo) == 0);
  EXPECT_EQ(fs::last_write_time(store), stamp) << "the demo wrote into the player's store";
  const Result kept = runSmashdown(
      home, "--headless --prefs " + store.string() + " --script " +
                writeScript(home, "kept.play", "expect key Gold 777\nexpect key MapAssault 5\n"));
  EXPECT_EQ(kept.code, 0) << kept.output;
  // Asked to, the demo plays in that store, whatever it holds.
  const Result named = runSmashdown(home, "--headless --prefs " + store.string());
  EXPECT_EQ(named.code, 0) << named.output;
  EXPECT_NE(named.output.find("Demo over"), std::string::npos) << named.output;
}

}  // namespace
