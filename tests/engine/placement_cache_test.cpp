/*
 * Checks an object's world pose and its change counters against independent expectations, using
 * small trees of scene objects built in a World. The first test drives random edits through the
 * placement setters and compares each resulting pose with one multiplied out from local values up
 * the parent chain. The next two walk tables of edits, reading the counters before and after each
 * one, so a row tests only its own change but starts from the state the earlier rows left. The
 * last compares combined or repeated setters with the single ones, by exact equality.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/random.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {
namespace {

// The world pose computed from scratch through the parents, to check the cached one against.
glm::mat4 referenceWorld(const SceneObject& o) {
  // The local matrix is translation times rotation times scale, so a point is scaled first, then
  // turned, then moved. The recursion ends at an object without a parent, so it needs a tree free
  // of cycles.
  const Placement& p = o.placement();
  glm::mat4 local = glm::translate(glm::mat4(1.f), p.localPosition()) * glm::mat4_cast(p.localRotation());
  local = glm::scale(local, p.localScale());
  return o.parent() ? referenceWorld(*o.parent()) * local : local;
}

// Rotation is chained apart from the matrix because the matrix also carries scale, and uneven
// scales under a turned parent would skew its axes.
glm::quat referenceRotation(const SceneObject& o) {
  return o.parent() ? referenceRotation(*o.parent()) * o.placement().localRotation()
                    : o.placement().localRotation();
}

// The tolerance bounds the length of the difference, not each component. The step number in the
// message tells which edit of the run broke the pose.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what, int step) {
  EXPECT_NEAR(glm::distance(a, b), 0.f, 1e-3f) << what << " after step " << step;
}

TEST(PlacementCache, WorldPosesFollowEveryKindOfChangeThroughATree) {
  // A seeded run of moves, turns, scalings, world-space sets and re-parentings on a small tree; after
  // every one, each object's cached pose must equal the pose computed from its locals.
  World world;
  std::vector<SceneObject*> objects;
  objects.push_back(&world.createObject("root"));
  // Parent index (i - 1) / 2 makes a binary tree: objects 1 and 2 hang from the root, 3 and 4 from
  // 1, 5 and 6 from 2, and 7 from 3, so a change at the root has to reach three levels down.
  for (int i = 1; i < 8; ++i)
    objects.push_back(&world.createObject(fmt::format("o{}", i), objects[(i - 1) / 2]));
  Random random(7);
  for (int step = 0; step < 400; ++step) {
    // This relies on the integer range leaving out its upper end: 8 would index past the last
    // object, and in the switch below 6 would match no case.
    SceneObject& o = *objects[static_cast<std::size_t>(random.range(0, 8))];
    const glm::vec3 v(random.range(-5.f, 5.f), random.range(-5.f, 5.f), random.range(-5.f, 5.f));
    switch (random.range(0, 6)) {
      case 0:
        o.placement().setLocalPosition(v);
        break;
      case 1:
        o.placement().setLocalEulerDegrees(v * 30.f);
        break;
      case 2:
        // Each axis gets a factor between 1 and 1.5, so no scale is zero or negative and the
        // inverse checked below exists.
        o.placement().setLocalScale(glm::vec3(1.f) + glm::abs(v) * 0.1f);
        break;
      case 3:
        o.placement().setPosition(v);
        break;
      case 4:
        // The offset keeps the axis usable when v is zero, which could not be normalized. v.x
        // serves as the angle in radians.
        o.placement().setRotation(glm::angleAxis(v.x, glm::normalize(v + glm::vec3(0.1f))));
        break;
      case 5: {
        SceneObject* p = objects[static_cast<std::size_t>(random.range(0, 8))];
        // An object cannot hang from itself or from something below it, so those draws make it a
        // root instead. That also keeps the reference recursion finite.
        o.setParent(p == &o || p->isDescendantOf(o) ? nullptr : p);
        break;
      }
    }
    // Every object is checked, not just the edited one, because an edit must also reach all
    // descendants. Reading them all also means the next edit meets poses that have already been
    // read, which is when a stale one would show.
    for (const SceneObject* each : objects) {
      const glm::mat4 ref = referenceWorld(*each);
      expectNear(each->placement().position(), glm::vec3(ref[3]), "position", step);
      expectNear(each->placement().transformPoint({1, 2, 3}), glm::vec3(ref * glm::vec4(1, 2, 3, 1)), "point",
                 step);
      // Goes the opposite way: the reference takes (1, 2, 3) to world space, and the placement
      // must bring it back.
      expectNear(each->placement().inverseTransformPoint(glm::vec3(ref * glm::vec4(1, 2, 3, 1))), {1, 2, 3},
                 "inverse point", step);
      expectNear(each->placement().forward(), referenceRotation(*each) * glm::vec3(0, 0, 1), "forward", step);
    }
  }
}

TEST(PlacementCache, TheChangeCountMovesWithTheObjectOrAnyParentOnly) {
  World world;
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = world.createObject("child", &parent);
  SceneObject& other = world.createObject("other");
  struct Step {
    const char* what;
    void (*change)(SceneObject&, SceneObject&, SceneObject&);
    // Whether each object's count is expected to differ after the change; by how much is left
    // open.
    bool parentMoves, childMoves, otherMoves;
  };
  const std::vector<Step> steps = {
      {"reading changes nothing",
       [](SceneObject& p, SceneObject& c, SceneObject&) {
         (void)p.placement().position();
         (void)c.placement().rotation();
       },
       false, false, false},
      {"the parent moves",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         p.placement().setLocalPosition({1, 0, 0});
       },
       true, true, false},
      {"the child turns",
       [](SceneObject&, SceneObject& c, SceneObject&) {
         c.placement().setLocalEulerDegrees({0, 90, 0});
       },
       false, true, false},
      {"the child is given the pose it already has",
       [](SceneObject& p, SceneObject& c, SceneObject&) {
         // Setting an equal value must not count, through local setters or the world one. The
         // parent is itself a root, so its world rotation is also its local one.
         c.placement().setLocalEulerDegrees({0, 90, 0});
         c.placement().setLocalPosition(c.placement().localPosition());
         c.placement().setLocalRotation(c.placement().localRotation());
         p.placement().setRotation(p.placement().rotation());
       },
       false, false, false},
      {"the parent moves twice before anyone reads",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         // Nothing reads a pose between the two moves, so the second lands on a pose that is
         // already out of date. The counts must still differ from those taken before the step.
         p.placement().setLocalPosition({2, 0, 0});
         p.placement().setLocalPosition({3, 0, 0});
       },
       true, true, false},
      {"the child changes parent", [](SceneObject&, SceneObject& c, SceneObject& o) { c.setParent(&o); },
       false, true, false},
  };
  for (const Step& s : steps) {
    // Counts are taken afresh for each row, so changes made by earlier rows do not leak into the
    // comparison.
    const std::uint64_t p0 = parent.placement().changeCount(), c0 = child.placement().changeCount(),
                        o0 = other.placement().changeCount();
    s.change(parent, child, other);
    EXPECT_EQ(parent.placement().changeCount() != p0, s.parentMoves) << s.what;
    EXPECT_EQ(child.placement().changeCount() != c0, s.childMoves) << s.what;
    EXPECT_EQ(other.placement().changeCount() != o0, s.otherMoves) << s.what;
  }
  // The parent was last moved to (3, 0, 0) and the child sits at its origin. Under the new parent,
  // which stayed at the world origin, the child must still be at (3, 0, 0).
  EXPECT_NEAR(glm::distance(child.placement().position(), glm::vec3(3, 0, 0)), 0.f, 1e-4f)
      << "the world position was kept through the change of parent";
}

// Readers that work relative to the parent (hit zones under a model) follow the local count; readers of
// the world scale follow the scale count. Each must move on every change it counts and on nothing else,
// or a zone is left where it was or a shape is rebuilt every frame.
TEST(PlacementCache, TheLocalAndScaleCountsMoveOnlyWithWhatTheyCount) {
  World world;
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = world.createObject("child", &parent);
  SceneObject& other = world.createObject("other");
  struct Step {
    const char* what;
    void (*change)(SceneObject&, SceneObject&, SceneObject&);
    bool localMoves, scaleMoves;  // of the child
  };
  const std::vector<Step> steps = {
      {"the parent moves and turns",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         // Moving and turning the parent changes the child's world pose but neither its local
         // values nor its world scale, so both counts must stand still.
         p.placement().setLocalPosition({1, 0, 0});
         p.placement().setLocalEulerDegrees({0, 30, 0});
       },
       false, false},
      {"the child moves",
       [](SceneObject&, SceneObject& c, SceneObject&) {
         c.placement().translate({0, 1, 0});
       },
       true, false},
      {"the child is posed",
       [](SceneObject&, SceneObject& c, SceneObject&) {
         c.placement().setLocalPose({0, 2, 0}, glm::angleAxis(0.5f, glm::vec3(1, 0, 0)));
       },
       true, false},
      {"the child is given the pose it already has",
       [](SceneObject&, SceneObject& c, SceneObject&) {
         c.placement().setLocalPose(c.placement().localPosition(), c.placement().localRotation());
       },
       false, false},
      {"the parent grows",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         // The child's local values stay as they were, but its world scale doubles, so only the
         // scale count moves.
         p.placement().setLocalScale({2, 2, 2});
       },
       false, true},
      {"the child grows",
       [](SceneObject&, SceneObject& c, SceneObject&) {
         c.placement().setLocalScale({3, 1, 1});
       },
       true, true},
      {"the child changes parent", [](SceneObject&, SceneObject& c, SceneObject& o) { c.setParent(&o); },
       true, true},
      {"the old parent grows again",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         // The child now hangs from the other object, so its former parent must no longer reach
         // it. A link left behind by the change of parent would show here.
         p.placement().setLocalScale({4, 4, 4});
       },
       false, false},
  };
  for (const Step& s : steps) {
    const std::uint64_t local = child.placement().localChangeCount(),
                        scale = child.placement().scaleChangeCount();
    s.change(parent, child, other);
    EXPECT_EQ(child.placement().localChangeCount() != local, s.localMoves) << s.what;
    EXPECT_EQ(child.placement().scaleChangeCount() != scale, s.scaleMoves) << s.what;
  }
}

// Movers that set position and turn together, and models turned by Euler angles every frame, take
// shortcuts (one change, the last angles' rotation kept): the local values must be what the plain
// setters give.
TEST(PlacementCache, SettingAPoseAtOnceOrTheSameAnglesAgainGivesWhatThePlainSettersGive) {
  World world;
  SceneObject& parent = world.createObject("parent");
  parent.placement().setLocalPosition({1, 2, 3});
  parent.placement().setLocalEulerDegrees({10, 40, -5});
  // A parent that is moved, turned and unevenly scaled makes the conversion from world to local
  // values more than a plain copy.
  parent.placement().setLocalScale({2, 1, 0.5f});
  SceneObject& a = world.createObject("a", &parent);
  SceneObject& b = world.createObject("b", &parent);
  SceneObject& loose = world.createObject("loose");
  const glm::vec3 where(4, -1, 2);
  const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0, 1, 0.2f)));
  a.placement().setPosition(where);
  a.placement().setRotation(turn);
  const std::uint64_t before = b.placement().changeCount();
  // Both values go in at once here, while the sibling took them one after the other. The local
  // results are compared exactly, so the combined setter may not differ even by rounding.
  b.placement().setPose(where, turn);
  EXPECT_EQ(b.placement().localPosition(), a.placement().localPosition());
  EXPECT_EQ(b.placement().localRotation(), a.placement().localRotation());
  EXPECT_EQ(b.placement().changeCount(), before + 1) << "one change for both";
  loose.placement().setPose(where, turn);
  EXPECT_EQ(loose.placement().localPosition(), where);
  // With no parent, local and world values coincide; the rotation is expected in normalized form.
  EXPECT_EQ(loose.placement().localRotation(), glm::normalize(turn));

  // The same angles again after another setter turned the object: the angles win again.
  a.placement().setLocalEulerDegrees({0, 90, 0});
  const glm::quat ninety = a.placement().localRotation();
  // The identity rotation replaces the one made from the angles. Comparing the next call's angles
  // only with the last ones given would wrongly skip it and leave the object unturned.
  a.placement().setLocalRotation(glm::quat(1, 0, 0, 0));
  a.placement().setLocalEulerDegrees({0, 90, 0});
  EXPECT_EQ(a.placement().localRotation(), ninety);
  const std::uint64_t settled = a.placement().changeCount();
  a.placement().setLocalEulerDegrees({0, 90, 0});
  EXPECT_EQ(a.placement().changeCount(), settled) << "the angles it already has change nothing";
  b.placement().setLocalEulerDegrees({0, 90, 0});
  EXPECT_EQ(b.placement().localRotation(), ninety) << "each object keeps its own angles";
}

}  // namespace
}  // namespace sd
