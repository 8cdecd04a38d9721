/*
 * Tests the script language on a small fixture screen: parse errors, presses and clicks,
 * expectations, input timing and the JSON dump. Scripts act through the ClickCounter component,
 * whose operations leave their mark in the store, the log or the scene, where a script line or the
 * test can check it. AutomationWorld loads the screen and runs its first frame before any script.
 * Each test has one such world, and the tables that run scripts make another for each entry, so
 * nothing written by one script reaches the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/content_library.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

// Counts what the fixture's buttons and script calls ask of it, in the store so scripts can check it.
class ClickCounter : public Component {
 public:
  static void describe(TypeInfo<ClickCounter>& t) {
    t.op("Add", &ClickCounter::Add)
        .op("Say", &ClickCounter::Say)
        .op("Fire", &ClickCounter::Fire)
        .op("Remove", &ClickCounter::Remove);
  }
  // Adds to the stored number, so a press that arrives twice or not at all shows in the count. A
  // key that was never set reads as 0.
  void Add(int n) { prefs().set("clicks", prefs().get("clicks") + n); }
  void Say(std::string text) { log().info(text); }
  void Fire() { prefs().set("fired", 1); }
  // An empty reference is passed over, so calling this with none does nothing.
  void Remove(Ref<SceneObject> o) {
    if (o) world().destroy(*o);
  }
  // Counts frames, not presses: a tap that was seen in two frames would leave 2 in the store.
  void onFrame() override {
    if (world().input().pressed(InputAction::Fire)) prefs().set("fireFrames", prefs().get("fireFrames") + 1);
  }
};
SD_REGISTER_COMPONENT(ClickCounter);

// A world on the fixture's "Main" screen after its first frame, as a script finds it.
struct AutomationWorld {
  World world;
  // The root comes first because the scene is found by name under it. The one step runs the
  // screen's first frame, so the scripts do not have to start with one.
  AutomationWorld() {
    world.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/automation");
    EXPECT_TRUE(world.loadSceneNow("Main"));
    world.step(0.1f);
  }
  // Runs script text; returns the outcome and fills the message.
  ScriptOutcome run(const std::string& text, std::string& message) {
    Script script;
    // Nothing has touched the world at this point, so a bad text leaves it as it was.
    if (!script.parse(text, "t.play", message)) return ScriptOutcome::BadLine;
    ScriptRunner runner(world, 0.1f);
    return runner.run(script, -1, message);
  }
};

// Takes the world and run from AutomationWorld, so the test bodies can use them directly. Google
// Test makes a new object for each test, and with it a new world.
struct ScriptFixture : ::testing::Test, AutomationWorld {};

TEST_F(ScriptFixture, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Only the start of each message is given. The last case shows that comments and blank lines are
  // counted: the faulty line is the third, although it is the first command.
  const std::vector<Case> cases = {
      {"frames 1\nfly away\n", "t.play:2: unknown command 'fly'"},
      {"set Gold\n", "t.play:1: 'set' takes 2 argument(s)"},
      {"expect text \"open\n", "t.play:1: a quoted text is not closed"},
      {"expect text \"a\\tb\"\n", "t.play:1: unknown escape '\\t'"},
      {"expect colour red\n", "t.play:1: unknown expectation 'colour'"},
      {"# fine\n\nexpect key Gold\n", "t.play:3: 'expect key' takes 2 argument(s)"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    EXPECT_FALSE(s.parse(c.text, "t.play", error)) << c.text;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
  }
}

TEST_F(ScriptFixture, PressesGoToTheTopmostElementSoALockBlocksItsButton) {
  std::string message;
  // The button is found by the operation it calls, not by its place on the screen. The press
  // leaves clicks at 1, and the script below counts on from there.
  EXPECT_EQ(run("press ClickCounter.Add\n"
                "expect key clicks 1\n",
                message),
            ScriptOutcome::Passed)
      << message;
  // The locked button's centre is covered by its lock image: the press lands on the lock.
  Script s;
  // The first click hits the lock, so clicks must still be 1; if the button under it had been
  // reached, the next line would fail. The second click hits an open button and makes it 2.
  ASSERT_TRUE(
      s.parse("click 840 360\nexpect key clicks 1\nclick 440 360\nexpect key clicks 2\n", "t.play", message));
  EXPECT_EQ(ScriptRunner(world, 0.1f).run(s, -1, message), ScriptOutcome::Passed) << message;
}

TEST_F(ScriptFixture, ExpectationsPassAndFailWithClearMessages) {
  struct Case {
    std::string script;
    ScriptOutcome outcome;
    const char* message;
  };
  // The load case shows when a scene change happens: the line after load still finds Main, and
  // Second is there only after a frame has run.
  const std::vector<Case> cases = {
      {"set Gold 250\nexpect key Gold 250\n", ScriptOutcome::Passed, ""},
      {"expect key Gold 7\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: expected key Gold to be 7, but it is 0"},
      {"expect text \"HELLO \\n WORLD\"\nexpect text \"Score: 0\"\nexpect no-text \"SECRET\"\n",
       ScriptOutcome::Passed, ""},
      {"expect text \"SECRET\"\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: expected a shown text \"SECRET\""},
      {"expect active /Canvas/Hidden false\nexpect active /Canvas/Open true\n", ScriptOutcome::Passed, ""},
      {"expect active /Nowhere true\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: expected an object at '/Nowhere'"},
      {"call ClickCounter.Say \"hi there\"\nexpect log \"hi there\"\n", ScriptOutcome::Passed, ""},
      {"call ClickCounter.Add \"two\"\n", ScriptOutcome::BadLine,
       "t.play:1: argument 'two' is not an integer"},
      {"call ClickCounter.Add\n", ScriptOutcome::BadLine,
       "t.play:1: ClickCounter.Add takes 1 argument(s), not 0"},
      {"call Nobody.Add 1\n", ScriptOutcome::BadLine, "t.play:1: no component type 'Nobody'"},
      {"press Nobody.Nothing\n", ScriptOutcome::BadLine, "t.play:1: no active, interactable button calls"},
      {"expect timescale 1\n", ScriptOutcome::Passed, ""},
      {"load Second\nexpect scene Main\nframes 1\nexpect scene Second\n", ScriptOutcome::Passed, ""},
      {"input warp down\n", ScriptOutcome::BadLine, "t.play:1: unknown input action 'warp'"},
  };
  for (const Case& c : cases) {
    // The fixture has a world too, but these scripts change keys and scenes, so each gets a new
    // one.
    AutomationWorld fresh;
    std::string message;
    EXPECT_EQ(fresh.run(c.script, message), c.outcome) << c.script << " -> " << message;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.script << " -> " << message;
  }
}

TEST_F(ScriptFixture, ExpectObjectAndNoObjectTellPresenceActiveOrNotFromAbsence) {
  struct Case {
    std::string script;
    ScriptOutcome outcome;
    const char* message;
  };
  // Paths start at the root, which is why /Open is absent although /Canvas/Open exists. The
  // removal cases run a frame before they look. Destroying the lock leaves its parent in place,
  // while destroying the parent takes the lock with it.
  const std::vector<Case> cases = {
      // An inactive object is still there; only one that was never made or was destroyed is absent.
      {"expect object /Canvas/Open\nexpect object /Canvas/Hidden\nexpect object /Hud\n",
       ScriptOutcome::Passed, ""},
      {"expect no-object /Canvas/Gone\nexpect no-object /Elsewhere/Open\nexpect no-object /Open\n",
       ScriptOutcome::Passed, ""},
      {"expect no-object /Canvas/Hidden\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: expected no object at '/Canvas/Hidden', but there is one"},
      {"expect object /Canvas/Gone\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: expected an object at '/Canvas/Gone', but there is none"},
      {"expect object /Canvas/Locked/Lock\ncall ClickCounter.Remove /Canvas/Locked/Lock\nframes 1\n"
       "expect no-object /Canvas/Locked/Lock\nexpect object /Canvas/Locked\n",
       ScriptOutcome::Passed, ""},
      {"call ClickCounter.Remove /Canvas/Locked\nframes 1\nexpect object /Canvas/Locked/Lock\n",
       ScriptOutcome::ExpectationFailed,
       "t.play:3: expected an object at '/Canvas/Locked/Lock', but there is none"},
      // Checked when the script is read.
      {"set Gold 5\nexpect object Canvas\n", ScriptOutcome::BadLine,
       "t.play:2: 'expect object' needs an object path (starting with '/'), not 'Canvas'"},
      {"expect no-object /Canvas /Hud\n", ScriptOutcome::BadLine,
       "t.play:1: 'expect no-object' takes 1 argument(s)"},
      {"expect no-object\n", ScriptOutcome::BadLine, "t.play:1: 'expect' takes 2 to 6 argument(s)"},
  };
  for (const Case& c : cases) {
    AutomationWorld fresh;
    std::string message;
    EXPECT_EQ(fresh.run(c.script, message), c.outcome) << c.script << " -> " << message;
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.script << " -> " << message;
    // Matters for the case that sets Gold before a bad line: the value must not be stored, as the
    // script is refused before it runs.
    EXPECT_EQ(fresh.world.prefs().get("Gold"), 0) << c.script;
  }
}

TEST_F(ScriptFixture, WaitCountsUnscaledTimeAndInputTapLastsOneFrame) {
  std::string message;
  // With a time scale of 0 the scaled time stands still, so a wait that counted it would not end.
  world.time().setTimeScale(0.f);
  const double start = world.time().unscaledTime();
  ASSERT_EQ(run("wait 0.5\ninput fire tap\nframes 3\n", message), ScriptOutcome::Passed) << message;
  EXPECT_NEAR(world.time().unscaledTime() - start, 0.8, 1e-6);
  // Three frames ran after the tap, but only one of them may see the button pressed.
  EXPECT_EQ(world.prefs().get("fireFrames"), 1);
  EXPECT_FALSE(world.input().held(InputAction::Fire));
}

TEST_F(ScriptFixture, DumpReportsKeysObjectsTextsAndNewLogLines) {
  const sd::test::TempFolder temp("smashdown-dump");
  const std::string file = temp.file("dump.json");
  std::string message;
  ASSERT_EQ(run("set Gold 12\ncall ClickCounter.Say \"first\"\ndump " + file + "\n", message),
            ScriptOutcome::Passed)
      << message;
  std::ifstream in(file);
  const nlohmann::json r = nlohmann::json::parse(in);
  EXPECT_EQ(r["scene"], "Main");
  EXPECT_EQ(r["keys"]["Gold"], 12);
  EXPECT_EQ(r["screen"], nlohmann::json::array({1280, 720}));
  // Flags set in loops, so the test does not depend on where in its lists the dump puts these
  // entries.
  bool sawHud = false, sawLock = false;
  for (const auto& t : r["texts"])
    if (t["type"] == "HudText" && t["text"] == "Score: 0")
      sawHud = t["pixelOffset"] == nlohmann::json::array({10, 20});
  for (const auto& o : r["objects"])
    if (o["path"] == "/Canvas/Locked/Lock") sawLock = o["components"][1]["type"] == "UiImage";
  EXPECT_TRUE(sawHud);
  EXPECT_TRUE(sawLock);
  bool sawLine = false;
  // Other lines may be in the log as well, so one match is enough.
  for (const auto& l : r["log"]) sawLine |= l["text"] == "first";
  EXPECT_TRUE(sawLine);
  // Writes over the same file, with no new log line since the first dump, so the list must now be
  // empty while the rest of the report is still valid JSON.
  ASSERT_EQ(run("dump " + file + "\n", message), ScriptOutcome::Passed);
  std::ifstream again(file);
  EXPECT_TRUE(nlohmann::json::parse(again)["log"].empty()) << "each log line is reported once";
}

TEST_F(ScriptFixture, DumpShowsKeysThatAreNotUtf8WithTheirBytesEscaped) {
  // A key from a hand-edited store, --set or a script: the report must still be written.
  world.prefs().set(std::string("G\xffld\xc3"), 3);
  // Here 0xc3 is followed by 0xa9, and the pair is one valid character, so this key must come out
  // unchanged.
  world.prefs().set("Caf\xc3\xa9", 4);
  const std::string file = ::testing::TempDir() + "/dump_utf8.json";
  std::string message;
  ASSERT_EQ(run("set \"\xfe\" 5\ndump " + file + "\n", message), ScriptOutcome::Passed) << message;
  std::ifstream in(file);
  const nlohmann::json r = nlohmann::json::parse(in);
  // The report holds the byte spelled out as a backslash, an x and two hex digits, hence the
  // doubled backslashes.
  EXPECT_EQ(r["keys"]["G\\xffld\\xc3"], 3);
  EXPECT_EQ(r["keys"]["Caf\xc3\xa9"], 4) << "valid UTF-8 stays as it is";
  // This key came in through the script text, so the parser has to let the raw byte pass inside
  // quotes.
  EXPECT_EQ(r["keys"]["\\xfe"], 5);
}

}  // namespace
}  // namespace sd
