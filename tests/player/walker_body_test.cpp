/*
 * Checks how the player's body shape and lean shape follow posture and lean input in an opened
 * level. RigLevel opens the level, steps one frame so that the rig is set up, and keeps the walker
 * found on the player. The tests then press or hold actions, run frames and compare the shapes'
 * world positions with the values the walker reports.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/world.h"
#include "player/fps_rigid_body_walker.h"
#include "support/level_world.h"

namespace sd {
namespace {

struct RigLevel {
  RigLevel() {
    test::openLevel(world, {});
    world.step(test::kFrame);
    walker = world.findPath("/Level/Player")->get<FPSRigidBodyWalker>();
  }
  // Lowest point of the body shape in the world.
  float capsuleBottom() const {
    // Half the height below the centre is the lowest point only for an upright, unscaled capsule.
    const CapsuleShape& c = *walker->capsule;
    return c.worldCenter().y - c.height * 0.5f;
  }
  World world;
  FPSRigidBodyWalker* walker = nullptr;
};

TEST(WalkerBody, TheRigWiresTheBodyCapsuleAndTheLeanShapeOnLayerTwenty) {
  RigLevel level;
  ASSERT_NE(level.walker, nullptr);
  SceneObject& player = level.walker->object();
  ASSERT_TRUE(level.walker->capsule);
  EXPECT_EQ(level.walker->capsule.get(), player.get<CapsuleShape>());
  EXPECT_FLOAT_EQ(level.walker->capsule->height, level.walker->capsuleHeight);
  ASSERT_TRUE(level.walker->leanCol);
  EXPECT_EQ(level.walker->leanCol->object().layer(), 20);
  ASSERT_TRUE(level.walker->leanObj);
  EXPECT_EQ(level.walker->leanCol->object().parent(), level.walker->leanObj.get())
      << "the lean shape leans with the lean object";
}

TEST(WalkerBody, PostureShrinksTheCapsuleTowardsTheFeet) {
  struct Case {
    InputAction press;
    int times;
    float height;  // of the body shape afterwards
  } cases[] = {{InputAction::Crouch, 1, 1.2f}, {InputAction::Prone, 1, 0.6f}, {InputAction::Crouch, 2, 2.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "presses " << c.times << " of action " << static_cast<int>(c.press));
    RigLevel level;
    test::runFrames(level.world, 90);  // settled on the ground after the start position
    // Measured after settling, as the reference for the feet. Going from 2 m to 1.2 m must lower
    // the centre by 0.4 m to keep this point in place.
    const float standingBottom = level.capsuleBottom();
    for (int i = 0; i < c.times; ++i) {
      // Two frames per tap keep the presses apart: the second crouch press is a new one and stands
      // the body up to 2 m again.
      level.world.input().tap(c.press);
      test::runFrames(level.world, 2);
    }
    EXPECT_FLOAT_EQ(level.walker->capsule->height, c.height);
    EXPECT_NEAR(level.capsuleBottom(), standingBottom, 1e-3f) << "the feet stay on the ground";
  }
}

TEST(WalkerBody, LeaningMovesTheLeanShapeSidewaysAndReportsTheAmount) {
  struct Case {
    InputAction hold;
    float sign;
  } cases[] = {{InputAction::LeanLeft, -1.f}, {InputAction::LeanRight, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    RigLevel level;
    test::runFrames(level.world, 90);
    const SceneObject& player = level.walker->object();
    // Projects the offset from the body onto its right axis, so left is negative and the result
    // does not depend on which way the player faces.
    auto sideways = [&] {
      return glm::dot(level.walker->leanCol->worldCenter() - player.placement().position(),
                      player.placement().right());
    };
    EXPECT_FLOAT_EQ(level.walker->leanAmt, 0.f);
    level.world.input().setHeld(c.hold, true);
    test::runFrames(level.world, 30);  // half a second: a full lean takes a quarter
    EXPECT_NEAR(level.walker->leanAmt, c.sign * level.walker->leanDistance, 1e-4f);
    EXPECT_NEAR(sideways(), c.sign * level.walker->leanDistance, 1e-3f);
    level.world.input().setHeld(c.hold, false);
    // Half a second is again more than the return to upright needs.
    test::runFrames(level.world, 30);
    EXPECT_NEAR(level.walker->leanAmt, 0.f, 1e-4f) << "upright again once the lean is let go";
    EXPECT_NEAR(sideways(), 0.f, 1e-3f);
  }
}

}  // namespace
}  // namespace sd
