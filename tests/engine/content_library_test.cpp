/*
 * Feeds JSON scenes and templates to a World's content library and checks the objects, references
 * and error messages that come out. Door and Bell are components registered only to be named in
 * that JSON: Door has a field of each kind under test, Bell has operations for button calls. Most
 * tests go through ContentFixture::build, which leaves either finished root objects or a list of
 * errors; others use content folders on disk to follow scene loading and the caching of template
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

// Its fields span a number, a boolean, a string, object and component references, a list and a
// template reference, so one type can trigger the different conversions and errors. The names
// given in describe are the keys that scenes use.
class Door : public Component {
 public:
  static void describe(TypeInfo<Door>& t) {
    t.field("speed", &Door::speed)
        .field("locked", &Door::locked)
        .field("label", &Door::label)
        .field("hinge", &Door::hinge)
        .field("partner", &Door::partner)
        .field("waypoints", &Door::waypoints)
        .field("prefab", &Door::prefab);
  }
  float speed = 1.f;
  bool locked = false;
  std::string label;
  Ref<SceneObject> hinge;
  // Typed as a component: the JSON still gives an object path, and the loader must find a Door on
  // that object or report that there is none.
  Ref<Door> partner;
  std::vector<Ref<SceneObject>> waypoints;
  Ref<SceneObject> prefab;
};
SD_REGISTER_COMPONENT(Door);

// Three operations with different parameters: none, a number and an object reference. Button calls
// are checked against these signatures while a scene loads.
class Bell : public Component {
 public:
  static void describe(TypeInfo<Bell>& t) {
    t.op("Ring", &Bell::Ring).op("RingTimes", &Bell::RingTimes).op("RingAt", &Bell::RingAt);
  }
  void Ring() { ++rings; }
  void RingTimes(int times) { rings += times; }
  void RingAt(Ref<SceneObject>) { ++rings; }
  int rings = 0;
};
SD_REGISTER_COMPONENT(Bell);

// `roots` is declared after `world`, so the built objects are destroyed before the world they were
// built for.
struct ContentFixture : ::testing::Test {
  World world;
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<ContentError> errors;

  // Both lists are emptied first, so a test may build repeatedly and see only the results of the
  // last call. The file name is merely a label for error messages; the scene text comes from
  // memory.
  bool build(const std::string& text) {
    roots.clear();
    errors.clear();
    return world.content().buildSceneFromText(text, "scenes/test.json", roots, errors);
  }
  std::string allErrors() const {
    std::string s;
    for (auto& e : errors) s += e.message() + "\n";
    return s;
  }
};

TEST_F(ContentFixture, BuildsObjectsFieldsAndReferencesDefinedLaterInTheFile) {
  ASSERT_TRUE(build(R"({
    // comments are allowed
    "objects": [
      { "name": "Gate", "tag": "Usable", "layer": 10, "position": [1, 2, 3],
        "components": [ { "type": "Door", "speed": 2, "locked": true, "label": "North",
                          "hinge": "/Gate/Hinge", "partner": "/Other", "waypoints": ["/Other", null] } ],
        "children": [ { "name": "Hinge", "active": false } ] },
      { "name": "Other", "components": [ { "type": "Door" } ] }
    ]})"))
      << allErrors();
  // ASSERT rather than EXPECT, because the lines below index into `roots`.
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& gate = *roots[0];
  Door* d = gate.get<Door>();
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->speed, 2.f) << "an integer fits a number field";
  EXPECT_TRUE(d->locked);
  EXPECT_EQ(d->label, "North");
  EXPECT_EQ(d->hinge.get(), gate.child(0));
  // "/Other" comes after Gate in the file, so references can only be resolved once all the objects
  // exist.
  EXPECT_EQ(d->partner.get(), roots[1]->get<Door>());
  ASSERT_EQ(d->waypoints.size(), 2u);
  EXPECT_EQ(d->waypoints[0].get(), roots[1].get());
  // A JSON null keeps its place in the list as an empty reference; it is not dropped, so the size
  // stays 2.
  EXPECT_FALSE(d->waypoints[1]);
  EXPECT_EQ(gate.tag(), "Usable");
  EXPECT_EQ(gate.layer(), 10);
  EXPECT_FALSE(gate.child(0)->activeSelf());
}

// Each row holds one mistake, and `expected` is the start or the whole of the first message. The
// path grows with nesting, as in /A/B for a child, and the field part reads Type.field for a
// component but is a bare key for the object itself.
TEST_F(ContentFixture, EveryProblemNamesFileObjectAndFieldAndNothingIsBuilt) {
  struct Case {
    const char* name;
    const char* json;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
       "In scenes/test.json, object /A, field Nope: unknown component type 'Nope'."},
      {"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Door","sped":1}]}]})",
       "In scenes/test.json, object /A, field Door.sped: unknown field of Door."},
      {"wrong type",
       R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Door","locked":3}]}]}]})",
       "In scenes/test.json, object /A/B, field Door.locked: expected a boolean."},
      {"missing path", R"({"objects":[{"name":"A","components":[{"type":"Door","hinge":"/A/Missing"}]}]})",
       "In scenes/test.json, object /A, field Door.hinge: no object at '/A/Missing'."},
      {"no such component",
       R"({"objects":[{"name":"A","components":[{"type":"Door","partner":"/B"}]},{"name":"B"}]})",
       "In scenes/test.json, object /A, field Door.partner: object '/B' has no Door component."},
      {"unknown template", R"({"objects":[{"template":"@ghost","name":"G"}]})",
       "In scenes/test.json, object /G, field template: unknown template '@ghost'"},
      {"bad json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       "In scenes/test.json: not valid JSON, line 2"},
      {"unknown key", R"({"objects":[{"name":"A","colour":1}]})",
       "In scenes/test.json, object /A, field colour"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(build(c.json)) << c.name;
    EXPECT_TRUE(roots.empty()) << c.name << ": no half-built scene";
    // Stops the test here if nothing was reported, since the next line reads errors[0].
    ASSERT_FALSE(errors.empty()) << c.name;
    EXPECT_NE(errors[0].message().find(c.expected), std::string::npos)
        << c.name << ": got " << errors[0].message();
  }
}

// A typo in a button's call list must stop the scene at load, not surface as a warning when pressed.
TEST_F(ContentFixture, ButtonCallsAreCheckedAsTheSceneLoads) {
  struct Case {
    const char* entry;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {
      {"Bell.Ring", ""},
      {"/Later:Bell.RingTimes(3)", ""},  // the target is found when pressed, so it may come later
      {"Bell.RingAt(/Anywhere)", ""},    // object arguments too
      {"activate:/Menu", ""},
      {"Bel.Ring", "no component type 'Bel'"},
      {"Bell.Rnig", "Bell has no operation Rnig"},
      {"Bell.Ring(1)", "Bell.Ring takes 0 argument(s)"},
      {"Bell.RingTimes", "Bell.RingTimes takes 1 argument(s)"},
      {"Bell.RingTimes(three)", "argument 'three' is not"},
      {"BellRing", "expected 'Type.Operation'"},
      {"/Menu Bell.Ring", "expected '/Path:Type.Operation'"},
      {"activate:", "expected an object path after 'activate:'"},
  };
  // Each entry is placed second, after a valid "Bell.Ring", so exactly one error also shows that
  // the good neighbour was not blamed. Object B has a Button but no Bell: loading checks that the
  // type, operation and arguments exist, not that a target is present.
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"objects":[{"name":"B","components":[{"type":"Button","onClick":["Bell.Ring",")") +
        c.entry + R"("]}]}]})";
    const bool built = build(text);
    // An empty `problem` marks an entry that must be accepted.
    if (!*c.problem) {
      EXPECT_TRUE(built) << c.entry << ": " << allErrors();
      continue;
    }
    EXPECT_FALSE(built) << c.entry;
    ASSERT_EQ(errors.size(), 1u) << c.entry << ": " << allErrors();
    EXPECT_NE(errors[0].message().find("object /B, field Button.onClick: '" + std::string(c.entry) +
                                       "': " + c.problem),
              std::string::npos)
        << errors[0].message();
  }
}

TEST_F(ContentFixture, ABrokenSceneLeavesTheCurrentSceneRunning) {
  // A content folder with one good and one broken scene.
  const sd::test::TempFolder temp("smashdown-content");
  const std::string dir = temp.file("content_broken");
  std::filesystem::create_directories(dir + "/scenes");
  // These unnamed streams are destroyed at the end of their statements, so both files are flushed
  // and closed before the world reads them.
  std::ofstream(dir + "/scenes/Good.json") << R"({"objects":[{"name":"Keeper"}]})";
  std::ofstream(dir + "/scenes/Bad.json") << R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})";
  world.content().setRoot(dir);
  ASSERT_TRUE(world.loadSceneNow("Good"));
  world.loadScene("Bad");
  // The load requested above is given a step to run in. It fails on the unknown type, and the
  // checks below confirm that the old scene and its object are still there.
  world.step(0.1f);
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_NE(world.find("Keeper"), nullptr);
  EXPECT_TRUE(world.log().contains("unknown component type 'Nope'"));
  const auto problems = world.content().checkAll();
  // Checking the whole folder reports the broken scene once and has nothing to say about
  // Good.json.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message().find("Bad.json"), std::string::npos);
}

TEST_F(ContentFixture, TemplatesArePlacedWithOverridesAndTheirOwnReferences) {
  // In a template "~" stands for the root of the placement, so "~/Hinge" is its own child and "~"
  // as partner is the root's own Door.
  ASSERT_TRUE(world.content().addTemplateText("door", R"({
    "name": "DoorModel",
    "components": [ { "type": "Door", "hinge": "~/Hinge", "partner": "~" } ],
    "children": [ { "name": "Hinge", "components": [ { "type": "Door", "speed": 5 } ] } ]
  })",
                                              errors))
      << allErrors();
  // Keys in "set" read object:Type.field. An empty object part means the placement's root, and a
  // key without a colon, such as "Hinge.active", sets a property of the object itself.
  ASSERT_TRUE(build(R"({"objects":[
      { "template": "@door", "name": "Left", "position": [4, 0, 0],
        "set": { ":Door.locked": true, "Hinge:Door.speed": 7, "Hinge.active": false, ":Door.waypoints": ["/Right"] } },
      { "template": "@door", "name": "Right" },
      { "name": "Spawner", "components": [ { "type": "Door", "prefab": "@door" } ] }
    ]})"))
      << allErrors();
  SceneObject& left = *roots[0];
  Door* d = left.get<Door>();
  EXPECT_EQ(left.name(), "Left");
  EXPECT_TRUE(d->locked);
  EXPECT_EQ(d->hinge.get(), left.child(0)) << "~ paths point into this placement, not the model";
  EXPECT_EQ(d->partner.get(), d);
  EXPECT_FLOAT_EQ(left.child(0)->get<Door>()->speed, 7.f);
  EXPECT_FALSE(left.child(0)->activeSelf());
  EXPECT_EQ(d->waypoints[0].get(), roots[1].get());
  // The template says 5 and Left overrides it with 7, so Right must still show 5.
  EXPECT_FLOAT_EQ(roots[1]->child(0)->get<Door>()->speed, 5.f) << "overrides touch one placement only";

  // Copies made at run time link into themselves too.
  SceneObject* model = roots[2]->get<Door>()->prefab.get();
  ASSERT_NE(model, nullptr);
  // The quaternion is given w first, so (1, 0, 0, 0) is no rotation.
  SceneObject& copy = world.instantiate(*model, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  // If references were copied as they stand, these would still point at the model's child and
  // Door.
  EXPECT_EQ(copy.get<Door>()->hinge.get(), copy.child(0));
  EXPECT_EQ(copy.get<Door>()->partner.get(), copy.get<Door>());
  EXPECT_NEAR(copy.placement().position().z, 3.f, 1e-5);
  EXPECT_TRUE(copy.activeInHierarchy());
}

// A template file is read once however often it is placed; the copy each placement starts from must stay
// as the file says, a registered text must hide the file only while it is registered, and a file that did
// not parse must be reported at every use.
TEST_F(ContentFixture, TemplateFilesAreReadOnceAndRegisteredTextsCanBeForgotten) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "templates");
  const auto writeTemplate = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / "templates" / (name + ".json")) << text;
  };
  writeTemplate("door", R"({ "name": "DoorModel", "components": [ { "type": "Door", "speed": 2 } ] })");
  // Cut off after the colon on purpose, so that it cannot be parsed.
  writeTemplate("broken", R"({ "name": )");
  world.content().setRoot(folder.path());
  // Builds a scene with a single placement and returns the speed its root Door ended up with.
  // ASSERT macros return without a value and cannot be used in a lambda that returns float, hence
  // ADD_FAILURE and a -1 that no caller expects.
  const auto speedOfPlacedDoor = [&](const std::string& placement) -> float {
    if (!build(R"({"objects":[)" + placement + "]}")) {
      ADD_FAILURE() << allErrors();
      return -1.f;
    }
    return roots[0]->get<Door>()->speed;
  };

  // The override comes first, so the plain placement after it would show 9 instead of 2 if the
  // cached template had been changed.
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door", "set": { ":Door.speed": 9 } })"), 9.f);
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door" })"), 2.f)
      << "an override reached the file's copy";

  // Changed on disk after its first use: the library keeps what it read until its root is set again.
  writeTemplate("door", R"({ "name": "DoorModel", "components": [ { "type": "Door", "speed": 4 } ] })");
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door" })"), 2.f);
  // Setting the same root again is enough to drop what was read, so the 4 on disk shows up.
  world.content().setRoot(folder.path());
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door" })"), 4.f);

  ASSERT_TRUE(world.content().addTemplateText(
      "door", R"({ "name": "DoorModel", "components": [ { "type": "Door", "speed": 6 } ] })", errors))
      << allErrors();
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door" })"), 6.f);
  // The name is accepted with the "@" here and without it for "extra" below.
  world.content().removeTemplateText("@door");
  EXPECT_FLOAT_EQ(speedOfPlacedDoor(R"({ "template": "@door" })"), 4.f)
      << "the file is back once the text goes";

  ASSERT_TRUE(world.content().addTemplateText("extra", R"({ "name": "Extra" })", errors)) << allErrors();
  world.content().removeTemplateText("extra");
  // Placing a template and pointing a field at it are separate uses, and both must notice that the
  // text is gone.
  for (const char* use : {"placed", "referred to"}) {
    const std::string scene =
        std::string(use) == "placed"
            ? R"({"objects":[{ "template": "@extra" }]})"
            : R"({"objects":[{ "name": "S", "components": [{ "type": "Door", "prefab": "@extra" }] }]})";
    EXPECT_FALSE(world.content().buildSceneFromText(scene, "scenes/test.json", roots, errors))
        << "a forgotten template was still " << use;
  }
  EXPECT_EQ(world.content().templateObject("extra"), nullptr);

  // Run twice because a failed read must not be remembered as an empty or missing template; the
  // second use has to give the parse error again.
  for (int use = 0; use < 2; ++use) {
    EXPECT_FALSE(build(R"({"objects":[{ "template": "@broken" }]})"));
    EXPECT_NE(allErrors().find("not valid JSON"), std::string::npos) << "use " << use << ": " << allErrors();
  }
}

}  // namespace
}  // namespace sd
