/*
 * Checks that tag lookups and the main camera stay right while objects are switched, retagged,
 * moved and destroyed. Both tests run a table of changes in order against one world, so a row
 * starts from the state the row before it left; moving or removing a row changes what later rows
 * must expect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {
namespace {

// The tag index and the main camera are kept up to date by events, not found by walking the scene:
// every way an object can stop (or start) answering must reach them.
struct LookupFixture : ::testing::Test {
  World world;
  SceneObject* group = nullptr;
  SceneObject* kidA = nullptr;
  SceneObject* kidB = nullptr;
  // The group keeps its default tag. It is the one object left for the "Untagged" lookup at the
  // end of the tag test.
  void SetUp() override {
    group = &world.createObject("group");
    kidA = &world.createObject("kidA", group);
    kidB = &world.createObject("kidB");
    kidA->setTag("kid");
    kidB->setTag("kid");
  }
  // Keeps the order in which the lookup returns objects, so comparisons also check that an object
  // coming back on moves to the end.
  std::vector<std::string> kids() {
    std::vector<SceneObject*> found;
    world.findAllWithTag("kid", found);
    std::vector<std::string> names;
    for (SceneObject* o : found) names.push_back(o->name());
    return names;
  }
};

TEST_F(LookupFixture, TheTagIndexFollowsActivationTagChangesAndDestruction) {
  struct Step {
    const char* what;
    std::function<void(LookupFixture&)> change;
    std::vector<std::string> expected;
  };
  const std::vector<Step> steps = {
      {"both tagged", [](LookupFixture&) {}, {"kidA", "kidB"}},
      {"parent off hides its child", [](LookupFixture& f) { f.group->setActive(false); }, {"kidB"}},
      {"parent on again: back, now the newest",
       [](LookupFixture& f) { f.group->setActive(true); },
       {"kidB", "kidA"}},
      {"tag taken away", [](LookupFixture& f) { f.kidB->setTag("Untagged"); }, {"kidA"}},
      {"tag changed while off is seen once on",
       [](LookupFixture& f) {
         f.kidB->setActive(false);
         // The object is off here, so the new tag cannot show up in a lookup until the next line
         // switches it on, and then as the newest entry.
         f.kidB->setTag("kid");
         f.kidB->setActive(true);
       },
       {"kidA", "kidB"}},
      {"moved under another parent keeps it",
       [](LookupFixture& f) { f.kidA->setParent(f.kidB); },
       {"kidA", "kidB"}},
      {"destroyed (with its child) at the frame's end",
       [](LookupFixture& f) {
         // The row before made kidA a child of kidB, so destroying kidB removes both. The step is
         // needed because destruction waits for the end of the frame.
         f.kidB->destroy();
         f.world.step(0.02f);
       },
       {}},
  };
  for (const Step& s : steps) {
    s.change(*this);
    EXPECT_EQ(kids(), s.expected) << s.what;
    // The single lookup must agree with the front of the full list.
    SceneObject* first = world.findWithTag("kid");
    if (s.expected.empty()) {
      EXPECT_EQ(first, nullptr) << s.what;
    } else {
      ASSERT_NE(first, nullptr) << s.what;
      EXPECT_EQ(first->name(), s.expected.front()) << s.what;
    }
  }
  std::vector<SceneObject*> untagged;
  world.findAllWithTag("Untagged", untagged);
  ASSERT_EQ(untagged.size(), 1u) << "the untagged walk still works";
  EXPECT_EQ(untagged[0], group);
}

// Among enabled cameras with the tag, the earlier one wins. Unlike the tag list, a camera that is
// enabled again takes its old place: camA returns ahead of camB.
TEST_F(LookupFixture, TheMainCameraFollowsEnablingTagsAndDestruction) {
  SceneObject& a = world.createObject("camA");
  Camera& camA = a.add<Camera>();
  SceneObject& b = world.createObject("camB");
  Camera& camB = b.add<Camera>();
  b.setTag("MainCamera");
  struct Step {
    const char* what;
    std::function<void()> change;
    Camera* expected;
  };
  const std::vector<Step> steps = {
      {"only the tagged one", [] {}, &camB},
      {"the earlier camera gets the tag", [&] { a.setTag("MainCamera"); }, &camA},
      {"its component disabled", [&] { camA.setEnabled(false); }, &camB},
      {"enabled again", [&] { camA.setEnabled(true); }, &camA},
      {"its object off", [&] { a.setActive(false); }, &camB},
      {"the other's tag dropped", [&] { b.setTag("Untagged"); }, nullptr},
      {"back on", [&] { a.setActive(true); }, &camA},
      {"destroyed",
       [&] {
         a.destroy();
         world.step(0.02f);
       },
       nullptr},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(world.mainCamera(), s.expected) << s.what;
    // Nothing changed since the last call, so asking must not itself alter the answer.
    EXPECT_EQ(world.mainCamera(), s.expected) << s.what << " (asked again)";
  }
}

}  // namespace
}  // namespace sd
