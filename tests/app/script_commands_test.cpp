/*
 * Runs short scripts through Script and ScriptRunner in a live world, then checks the outcome, the
 * message and what became of the world. The first tests drive the Gauge component on a small
 * fixture scene, whose fields and operations cover the kinds of value a script can write. The
 * later ones open a game level, because they need its physics and the player's camera. A table
 * entry gets a world of its own, while the steps of the longer tests build on each other in one
 * world and must keep their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "app/script.h"
#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "support/level_world.h"

namespace sd {
namespace {

// One field of every kind a script writes, and operations that take a point and an object.
class Gauge : public Component {
 public:
  // Scripts reach the component by the names given here, as in Gauge.level or Gauge.Shift. A name
  // that is not registered is refused when the script is read, as the 'height' case below shows.
  static void describe(TypeInfo<Gauge>& t) {
    t.field("level", &Gauge::level)
        .field("count", &Gauge::count)
        .field("on", &Gauge::on)
        .field("label", &Gauge::label)
        .field("offset", &Gauge::offset)
        .field("tint", &Gauge::tint)
        .field("target", &Gauge::target)
        .field("peer", &Gauge::peer)
        .field("marks", &Gauge::marks)
        .op("Shift", &Gauge::Shift)
        .op("Follow", &Gauge::Follow);
  }
  float level = 0.5f;
  int count = 0;
  bool on = false;
  std::string label;
  glm::vec3 offset{0.f};
  Color tint;
  Ref<SceneObject> target;
  Ref<Gauge> peer;
  // A list cannot be written by the field command; this one is here so that the refusal can be
  // tested.
  std::vector<float> marks;
  int enables = 0;

  // Adds to the offset instead of replacing it, so the result of several calls shows that each one
  // arrived.
  void Shift(glm::vec3 by) { offset += by; }
  // Takes the position once, at the call. An empty reference gives -1 on each axis, which a test
  // can tell apart from the starting value of 0.
  void Follow(Ref<SceneObject> o) { offset = o ? o->placement().position() : glm::vec3(-1.f); }
  // The count is kept in the store, so it covers every Gauge in the world, those of the scene
  // included. A test has to compare it with an earlier reading, not with a fixed number.
  void onEnable() override { prefs().set("gaugeEnables", prefs().get("gaugeEnables") + 1); }
};
SD_REGISTER_COMPONENT(Gauge);

struct CommandWorld {
  World world;
  // The content root has to be set before the scene can be loaded by name. The template gives
  // count 7 where the class starts at 0, so a spawned copy shows that the template's values were
  // applied. The checks are EXPECT because the ASSERT macros return from the function and cannot
  // be used in a constructor.
  CommandWorld() {
    std::vector<ContentError> errors;
    world.content().setRoot(std::string(SMASHDOWN_FIXTURES) + "/automation");
    EXPECT_TRUE(world.content().addTemplateText(
        "gauge", R"({"name": "gauge", "components": [{"type": "Gauge", "count": 7}]})", errors));
    EXPECT_TRUE(world.loadSceneNow("Gauges"));
    world.step(0.1f);
  }
  // A text that does not parse ends here as BadLine, with no runner made and no line run. Each
  // call makes a new runner but keeps the world, so later calls see what earlier ones changed.
  ScriptOutcome run(const std::string& text, std::string& message) {
    Script script;
    if (!script.parse(text, "t.play", message)) return ScriptOutcome::BadLine;
    ScriptRunner runner(world, 0.1f);
    return runner.run(script, -1, message);
  }
};

TEST(ScriptCommands, FieldWritesAndExpectFieldReadsEveryKind) {
  struct Case {
    std::string script;
    ScriptOutcome outcome;
    const char* message;
  };
  // The number cases put the tolerance between two values: 0.25 passes for 0.25004, a difference
  // of 0.00004, but not for 0.2502, a difference of 0.0002. A colour written with three numbers
  // reads back with 1 as its fourth.
  const std::vector<Case> cases = {
      {"field /A:Gauge.level 0.25\nexpect field /A:Gauge.level 0.25004\n", ScriptOutcome::Passed, ""},
      {"field /A:Gauge.level 0.25\nexpect field /A:Gauge.level 0.2502\n", ScriptOutcome::ExpectationFailed,
       "t.play:2: expected /A:Gauge.level to be 0.2502"},
      {"field /A:Gauge.count 3\nexpect field /A:Gauge.count 3\nexpect field /B:Gauge.count 0\n",
       ScriptOutcome::Passed, ""},
      {"field /A:Gauge.on true\nexpect field /A:Gauge.on true\n", ScriptOutcome::Passed, ""},
      {"field /A:Gauge.label \"two words\"\nexpect field /A:Gauge.label \"two words\"\n",
       ScriptOutcome::Passed, ""},
      {"field /A:Gauge.offset 1 -2 3.5\nexpect field /A:Gauge.offset 1 -2 3.50001\n", ScriptOutcome::Passed,
       ""},
      {"field /A:Gauge.offset 1 -2 3.5\nexpect field /A:Gauge.offset 1 2 3.5\n",
       ScriptOutcome::ExpectationFailed,
       "t.play:2: expected /A:Gauge.offset to be [1.0,2.0,3.5], but it is [1.0,-2.0,3.5]"},
      {"field /A:Gauge.tint 1 0 0\nexpect field /A:Gauge.tint 1 0 0 1\n", ScriptOutcome::Passed, ""},
      {"field /A:Gauge.target /B\nexpect field /A:Gauge.target /B\nfield /A:Gauge.target none\n"
       "expect field /A:Gauge.target none\n",
       ScriptOutcome::Passed, ""},
      // A component reference takes the component's path, or the object's when it holds one of that type.
      {"field /A:Gauge.peer /B:Gauge\nexpect field /A:Gauge.peer /B\n", ScriptOutcome::Passed, ""},
      {"field /A:Gauge.target /Nowhere\n", ScriptOutcome::BadLine, "t.play:1: no object at '/Nowhere'"},
      {"expect field /Nowhere:Gauge.count 0\n", ScriptOutcome::ExpectationFailed,
       "t.play:1: no object at '/Nowhere'"},
      // Checked when the script is read, before any line runs.
      {"field /A:Gauge.count 1.5\n", ScriptOutcome::BadLine, "t.play:1: '1.5' is not an integer"},
      {"field /A:Gauge.label plain\n", ScriptOutcome::BadLine, "t.play:1: 'plain' is not a text"},
      {"field /A:Gauge.offset 1 2\n", ScriptOutcome::BadLine, "t.play:1: Gauge.offset takes 3 word(s)"},
      {"field /A:Gauge.height 1\n", ScriptOutcome::BadLine, "t.play:1: Gauge has no field 'height'"},
      {"field /A:Gauge.marks 1\n", ScriptOutcome::BadLine, "t.play:1: the field Gauge.marks is a list"},
      {"field Gauge.count 1\n", ScriptOutcome::BadLine, "t.play:1: 'Gauge.count' is not PATH:Type.NAME"},
      {"field /A:Dial.count 1\n", ScriptOutcome::BadLine, "t.play:1: no component type 'Dial'"},
  };
  for (const Case& c : cases) {
    // A new world for each case, so a field written by one script cannot make the next one pass.
    CommandWorld fresh;
    std::string message;
    EXPECT_EQ(fresh.run(c.script, message), c.outcome) << c.script << " -> " << message;
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix: 0 when the message begins with the expected text, npos otherwise.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.script << " -> " << message;
  }
}

TEST(ScriptCommands, CallOnAPathReachesThatObjectsComponentWithPointAndObjectArguments) {
  CommandWorld w;
  std::string message;
  // The two shifts of B add up: 1 2 3 and 0.5 0 0 give 1.5 2 3, while A stays at zero. Following
  // itself gives A its own position, 1 2 3, and following none gives -1 -1 -1. The call without a
  // path also reaches A and makes that -1 -1 3. The last point is written as a single word, 1,1,1,
  // and ends at 0 0 4.
  ASSERT_EQ(w.run("call /B:Gauge.Shift 1 2 3\ncall /B:Gauge.Shift 0.5 0 0\n"
                  "expect field /B:Gauge.offset 1.5 2 3\nexpect field /A:Gauge.offset 0 0 0\n"
                  "call /A:Gauge.Follow /A\nexpect field /A:Gauge.offset 1 2 3\n"
                  "call /A:Gauge.Follow none\nexpect field /A:Gauge.offset -1 -1 -1\n"
                  "call Gauge.Shift 0 0 4\nexpect field /A:Gauge.offset -1 -1 3\n"
                  "call /A:Gauge.Shift 1,1,1\nexpect field /A:Gauge.offset 0 0 4\n",
                  message),
            ScriptOutcome::Passed)
      << message;
  EXPECT_EQ(w.run("call /B:Gauge.Shift 1 2\n", message), ScriptOutcome::BadLine);
  // A point counts as one argument but takes three words, and the message gives both numbers so
  // that the missing word is easy to find.
  EXPECT_EQ(message, "t.play:1: /B:Gauge.Shift takes 1 argument(s) in 3 words, not 2");
  EXPECT_EQ(w.run("call /Nowhere:Gauge.Shift 1 2 3\n", message), ScriptOutcome::BadLine);
  EXPECT_EQ(message, "t.play:1: no object at '/Nowhere'");
}

TEST(ScriptCommands, AScriptWithABadLineChangesNothing) {
  // Each script has a good first line and a fault in the second. If lines ran as they were read,
  // Gold would already be 5 when the fault was found.
  const std::vector<std::string> scripts = {
      "set Gold 5\nset Gold abc\n",  "set Gold 5\nframes x\n",
      "set Gold 5\nwait -1\n",       "set Gold 5\nclick 1 y\n",
      "set Gold 5\ninput moveX 2\n", "set Gold 5\nexpect key Gold five\n",
      "set Gold 5\nmove A 1 2 3\n",  "set Gold 5\nspawn gauge a/b 0 0 0\n",
      "set Gold 5\naim 1 2\n",
  };
  for (const std::string& text : scripts) {
    CommandWorld w;
    std::string message;
    EXPECT_EQ(w.run(text, message), ScriptOutcome::BadLine) << text;
    EXPECT_EQ(message.rfind("t.play:2: ", 0), 0u) << message;
    EXPECT_EQ(w.world.prefs().get("Gold"), 0) << text;
  }
}

TEST(ScriptCommands, SpawnCopiesATemplateAtTheSceneRootAndRunsItsSetUpAtOnce) {
  CommandWorld w;
  std::string message;
  // Not zero to begin with, as the scene's own gauges have been enabled by now.
  const int enablesBefore = w.world.prefs().get("gaugeEnables");
  ASSERT_EQ(w.run("spawn gauge Extra 4 0 -2 90\nexpect field /Extra:Gauge.count 7\n", message),
            ScriptOutcome::Passed)
      << message;
  // Exactly one more: the copy was enabled once, and without a frame, since the script has no
  // frames line.
  EXPECT_EQ(w.world.prefs().get("gaugeEnables"), enablesBefore + 1);
  SceneObject* extra = w.world.findPath("/Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->parent(), nullptr);
  EXPECT_NEAR(glm::distance(extra->placement().position(), glm::vec3(4, 0, -2)), 0.f, 1e-5f);
  // The last number of the spawn line is a turn in degrees; after 90 the copy faces along +x.
  EXPECT_NEAR(extra->placement().forward().x, 1.f, 1e-5f);
  EXPECT_EQ(w.run("spawn nothing X 0 0 0\n", message), ScriptOutcome::BadLine);
  EXPECT_EQ(message.rfind("t.play:1: no template '@nothing'", 0), 0u) << message;
}

TEST(ScriptCommands, MovePlacesABodyThatFallsFromThereAndAimPointsTheViewCentre) {
  World world;
  test::openLevel(world, {{"Level", 1}, {"FREEMODE", 1}}, "dust");
  test::runFrames(world, 2);
  std::vector<ContentError> errors;
  // The PhysicsBody is what makes this crate fall. The aim test further down leaves it out, so
  // that its crates stay where they are put.
  ASSERT_TRUE(world.content().addTemplateText(
      "crate",
      R"({"name": "crate", "components": [{"type": "BoxShape", "size": [1, 1, 1]}, {"type": "PhysicsBody"}]})",
      errors));
  Script script;
  std::string message;
  // The crate starts at height 6 and is moved to 9 before the single frame. A height between 8.5
  // and 9 afterwards shows that the body fell from the new place and was not put back at the old
  // one.
  ASSERT_TRUE(script.parse("spawn crate Crate 3 6 3\nmove /Crate -4 9 5\nframes 1\n", "t.play", message))
      << message;
  ScriptRunner runner(world, test::kFrame);
  ASSERT_EQ(runner.run(script, -1, message), ScriptOutcome::Passed) << message;
  SceneObject* crate = world.findPath("/Crate");
  ASSERT_NE(crate, nullptr);
  const glm::vec3 p = crate->placement().position();
  EXPECT_NEAR(p.x, -4.f, 1e-3f);
  EXPECT_NEAR(p.z, 5.f, 1e-3f);
  EXPECT_GT(p.y, 8.5f);
  EXPECT_LE(p.y, 9.f);

  // The view centre lands on points around the player, above, below and behind.
  CameraControl* view = CameraControl::ofMainCamera(world);
  ASSERT_NE(view, nullptr);
  for (const glm::vec3 target : {glm::vec3(10, 1, 10), glm::vec3(-3, 0, 0.5f), glm::vec3(0.5f, 8, -20)}) {
    Script aim;
    ASSERT_TRUE(aim.parse(fmt::format("aim {} {} {}\n", target.x, target.y, target.z), "t.play", message));
    ASSERT_EQ(runner.run(aim, -1, message), ScriptOutcome::Passed) << message;
    const glm::vec3 eye = view->object().placement().position();
    const glm::vec3 toTarget = glm::normalize(target - eye);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99999
    // allows about a quarter of a degree. No frame has run since the script, so the aim must take
    // effect at once.
    EXPECT_GT(glm::dot(view->object().placement().forward(), toTarget), 0.99999f)
        << target.x << " " << target.y << " " << target.z;
    test::runFrames(world, 1);  // the view keeps it
    // The eye position is the one from before the frame, so the limit is wider here, about 0.8
    // degrees.
    EXPECT_GT(glm::dot(view->object().placement().forward(), glm::normalize(target - eye)), 0.9999f);
  }
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

// The angle-free measure of an aim: how closely the view centre points at the point (1 is dead on).
float aimAt(CameraControl& view, const glm::vec3& point) {
  const glm::vec3 eye = view.object().placement().position();
  // The point must not be the eye itself, as a vector of length zero has no direction to
  // normalize.
  return glm::dot(view.object().placement().forward(), glm::normalize(point - eye));
}

TEST(ScriptCommands, AimAtAPathFollowsWhatIsThereUntilTheNextAim) {
  World world;
  test::openLevel(world, {{"Level", 1}, {"FREEMODE", 1}}, "dust");
  test::runFrames(world, 2);
  std::vector<ContentError> errors;
  ASSERT_TRUE(world.content().addTemplateText(
      "crate", R"({"name": "crate", "components": [{"type": "BoxShape", "size": [1, 1, 1]}]})", errors));
  CameraControl* view = CameraControl::ofMainCamera(world);
  ASSERT_NE(view, nullptr);
  // The aim is given in one run and must still hold in later ones, so the whole test goes through
  // this one runner.
  ScriptRunner runner(world, test::kFrame);
  auto run = [&](const std::string& text) {
    Script script;
    std::string message;
    EXPECT_TRUE(script.parse(text, "t.play", message)) << message;
    return runner.run(script, -1, message);
  };
  // The crate is moved between frames, the way a walking NPC moves: the view turns after it.
  ASSERT_EQ(run("spawn crate Crate 3 6 3\naim /Crate\n"), ScriptOutcome::Passed);
  SceneObject* crate = world.findPath("/Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_GT(aimAt(*view, glm::vec3(3, 6, 3)), 0.9999f);
  // Each move is followed by one frame and no new aim, so only the following can have turned the
  // view.
  for (const glm::vec3 to : {glm::vec3(-8, 2, 9), glm::vec3(12, 0.5f, -4), glm::vec3(0, 9, -15)}) {
    ASSERT_EQ(run(fmt::format("move /Crate {} {} {}\nframes 1\n", to.x, to.y, to.z)), ScriptOutcome::Passed);
    EXPECT_GT(aimAt(*view, to), 0.9999f) << to.x << " " << to.y << " " << to.z;
  }

  // Aiming at a point ends the following: the view stays on the point while the crate moves on.
  const glm::vec3 point(-10, 1, 10);
  ASSERT_EQ(run("aim -10 1 10\nmove /Crate 8 9 -8\nframes 5\n"), ScriptOutcome::Passed);
  EXPECT_GT(aimAt(*view, point), 0.9999f);

  // Two crates of one name: the sights take the nearer, and once it is destroyed the other; with neither
  // left the view keeps its last direction.
  const glm::vec3 eyeNow = view->object().placement().position();
  // The new crate is 3 to one side and 2 to the other, about 3.6 from the eye, and the first one
  // was left at 8 9 -8. Both are named Crate, so the path alone does not say which is meant.
  ASSERT_EQ(run(fmt::format("spawn crate Crate {} {} {}\naim /Crate\nframes 1\n", eyeNow.x + 3, eyeNow.y,
                            eyeNow.z - 2)),
            ScriptOutcome::Passed);
  std::vector<SceneObject*> roots;
  // A path lookup gives back a single object, so the two crates of one name are collected by going
  // through the roots.
  world.forEachRoot([&](SceneObject& r) {
    if (r.name() == "Crate") roots.push_back(&r);
  });
  ASSERT_EQ(roots.size(), 2u);
  const glm::vec3 eye = view->object().placement().position();
  const auto distance = [&](SceneObject* o) { return glm::distance(o->placement().position(), eye); };
  SceneObject* nearer = distance(roots[0]) < distance(roots[1]) ? roots[0] : roots[1];
  SceneObject* farther = nearer == roots[0] ? roots[1] : roots[0];
  // Guards the test itself: with nearly equal distances it would be chance which crate the sights
  // should take.
  ASSERT_GT(distance(farther), distance(nearer) + 1.f);
  EXPECT_GT(aimAt(*view, nearer->placement().position()), 0.9999f);
  const glm::vec3 last = farther->placement().position();
  // The pointer must not be used from here on. The farther crate's position was read above, so the
  // check needs no pointer at all.
  world.destroy(*nearer);
  ASSERT_EQ(run("frames 2\n"), ScriptOutcome::Passed);
  EXPECT_GT(aimAt(*view, last), 0.9999f);
  // Read while the last crate still exists, because this is the direction the view must keep once
  // it is gone.
  const glm::vec3 before = view->object().placement().forward();
  world.destroy(*farther);
  ASSERT_EQ(run("frames 5\n"), ScriptOutcome::Passed);
  EXPECT_EQ(world.findPath("/Crate"), nullptr);
  EXPECT_GT(glm::dot(view->object().placement().forward(), before), 0.9999f);

  // Several paths: the sights take the nearest object at any of them. With nothing at any path the view
  // holds until something comes.
  ASSERT_EQ(run(fmt::format("spawn crate Far {} {} {}\nspawn crate Near {} {} {}\naim /Nowhere /Far /Near\n",
                            eyeNow.x - 12, eyeNow.y, eyeNow.z, eyeNow.x, eyeNow.y + 1, eyeNow.z + 4)),
            ScriptOutcome::Passed);
  EXPECT_GT(aimAt(*view, eyeNow + glm::vec3(0, 1, 4)), 0.9999f);
  // Near is still there and still closer, but only the paths named in the latest aim count, so the
  // view turns to Far.
  ASSERT_EQ(run("aim /Far /Nowhere\nframes 1\n"), ScriptOutcome::Passed);
  EXPECT_GT(aimAt(*view, eyeNow + glm::vec3(-12, 0, 0)), 0.9999f);
  const glm::vec3 held = view->object().placement().forward();
  ASSERT_EQ(run("aim /Nowhere\nframes 3\n"), ScriptOutcome::Passed);
  EXPECT_GT(glm::dot(view->object().placement().forward(), held), 0.9999f);
  // No new aim is given: the one from the run before is still waiting on this path and takes the
  // crate when it appears.
  ASSERT_EQ(run("spawn crate Nowhere 4 1 -6\nframes 1\n"), ScriptOutcome::Passed);
  EXPECT_GT(aimAt(*view, glm::vec3(4, 1, -6)), 0.9999f);

  // Paths and numbers do not mix, and a point takes three numbers; both are found when the script is read.
  Script bad;
  std::string message;
  // The first word decides how the rest is read. After '/Far' the others must be paths too, so '1'
  // is refused. Without a slash at the start the line needs exactly three numbers, so one word or
  // two give the message about the count.
  EXPECT_FALSE(bad.parse("aim /Far 1 2\n", "t.play", message));
  EXPECT_EQ(message, "t.play:1: 'aim' takes object paths (starting with '/') or three numbers, not '1'");
  EXPECT_FALSE(bad.parse("aim Crate\n", "t.play", message));
  EXPECT_EQ(message,
            "t.play:1: 'aim' takes object paths or three numbers, not 1 word(s) starting with 'Crate'");
  EXPECT_FALSE(bad.parse("aim 1 2\n", "t.play", message));
  EXPECT_EQ(message, "t.play:1: 'aim' takes object paths or three numbers, not 2 word(s) starting with '1'");
}

}  // namespace
}  // namespace sd
