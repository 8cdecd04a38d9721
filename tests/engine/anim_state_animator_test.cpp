/*
 * Checks that a StateAnimator takes start values from content, keeps them as named booleans and
 * lets code change them by direct call or by a named operation. One animator goes through the
 * whole sequence, so later checks depend on earlier writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_animator.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

TEST(StateAnimator, ContentStartValuesThenCodeDrivesTheParameters) {
  World world;
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<ContentError> errors;
  ASSERT_TRUE(world.content().buildSceneFromText(R"({"objects": [{"name": "Swat", "components": [
      {"type": "StateAnimator", "parameters": ["Idle=true", "Walk", "Run=false", "Attacking=maybe", "=true",
                                               "Walk=true"]}]}]})",
                                                 "scenes/test.json", roots, errors));
  SceneObject& swat = world.adopt(std::move(roots[0]));
  StateAnimator& animator = *swat.get<StateAnimator>();

  EXPECT_TRUE(
      world.log().contains("StateAnimator on /Swat: the parameter entry \"Attacking=maybe\" has the value"));
  EXPECT_TRUE(world.log().contains("the parameter entry \"=true\" has no usable name"));
  EXPECT_TRUE(animator.getBool("Idle"));
  EXPECT_TRUE(animator.getBool("Walk")) << "listed twice: the later entry holds";
  EXPECT_FALSE(animator.getBool("Run"));
  // A value that cannot be read drops the entry; it does not become a parameter holding false.
  EXPECT_FALSE(animator.hasParameter("Attacking"));
  // Of the six entries two are rejected and Walk appears twice, which leaves the three parameters
  // Idle, Walk and Run.
  EXPECT_EQ(animator.values().size(), 3u);

  // The stand pose, then an attack, as an NPC brain sets them.
  animator.setBool("Idle", false);
  animator.setBool("Walk", false);
  animator.setBool("Attacking", true);  // not listed: added
  EXPECT_FALSE(animator.getBool("Idle"));
  EXPECT_TRUE(animator.getBool("Attacking"));
  EXPECT_FALSE(animator.getBool("Shoot")) << "never set: false, and nothing is added";
  // Reading a missing name must leave the set as it is, unlike setBool, which adds it. The
  // operation below relies on Shoot still being absent.
  EXPECT_FALSE(animator.hasParameter("Shoot"));

  animator.setEnabled(false);  // a dead NPC's animator is switched off; the values stay
  EXPECT_TRUE(animator.getBool("Attacking"));

  // Scripts and buttons reach the parameters by name.
  const OpDesc* setTrue = animator.type().op("SetTrue");
  ASSERT_NE(setTrue, nullptr);
  setTrue->invoke(animator, {Value(std::string("Shoot"))});
  EXPECT_TRUE(animator.getBool("Shoot"));
}

}  // namespace
}  // namespace sd
