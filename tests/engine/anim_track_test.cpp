/*
 * Checks how AnimationTrack keys become the pose of a scene object, and how an AnimationPlayer and
 * a StateAnimator drive that. A track sits on the part it moves and names a clip; the player on
 * the parent model supplies that clip's time and weight, and the part's local position and
 * rotation are written while the world steps. The posing tests therefore start a clip, run frames
 * and read the placement back, while the sampling tests call a track directly with no player. The
 * last test goes one level up and lets boolean parameters pick the clip.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_track.h"
#include "engine/anim/state_animator.h"
#include "engine/camera.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// Pitch of a part in degrees, read back from its local rotation.
float pitchOf(const SceneObject& part) {
  // glm returns radians with pitch in x. The callers rotate the leg about x alone, so yaw and roll
  // do not mix into the result.
  return glm::degrees(glm::eulerAngles(part.placement().localRotation()).x);
}

// A model with one leg that swings forward and back on "walk" (loop) and lifts on "shoot" (layer 0).
struct LegFixture : ::testing::Test {
  World world;
  SceneObject& model = world.createObject("Model");
  SceneObject& leg = world.createObject("LegL", &model);
  AnimationPlayer& anim = model.add<AnimationPlayer>();

  void SetUp() override {
    // This is the rest position: y goes back to 0.9 when no playing clip has position keys for the
    // leg.
    leg.placement().setLocalPosition({0.2f, 0.9f, 0});
    anim.addClip("walk", 1.f, WrapMode::Loop, -1);
    anim.addClip("shoot", 0.5f, WrapMode::Once, 0);
    auto& walk = leg.add<AnimationTrack>();
    walk.clip = "walk";
    walk.times = {0, 0.25f, 0.5f, 0.75f, 1};
    walk.rotations = {{0, 0, 0}, {30, 0, 0}, {0, 0, 0}, {-30, 0, 0}, {0, 0, 0}};
    auto& shoot = leg.add<AnimationTrack>();
    shoot.clip = "shoot";
    shoot.times = {0, 0.5f};
    shoot.positions = {{0.2f, 1.2f, 0}, {0.2f, 1.2f, 0}};
  }
};

TEST_F(LegFixture, WalkSwingsTheLegThroughItsKeysAndLoops) {
  anim.play("walk");  // started between frames: the next frame advances it
  struct Sample {
    float seconds;
    float pitch;
  };
  // The waits add up: the clip is sampled at 0.25, 0.5, 0.75 and 1.125 s. The last wraps to 0.125
  // s, halfway between the keys at 0 and 30 degrees, hence 15.
  for (const Sample s :
       {Sample{0.25f, 30.f}, Sample{0.25f, 0.f}, Sample{0.25f, -30.f}, Sample{0.375f, 15.f}}) {
    test::runSeconds(world, s.seconds, 0.025f);
    EXPECT_NEAR(pitchOf(leg), s.pitch, 1.5f) << "after another " << s.seconds << " s";
  }
}

TEST_F(LegFixture, HigherLayerCoversLowerAndRestReturnsWhenNothingPlays) {
  anim.play("walk");
  anim.play("shoot");
  test::runSeconds(world, 0.2f);
  EXPECT_NEAR(leg.placement().localPosition().y, 1.2f, 1e-3f) << "shoot lifts the leg over the walk";
  test::runSeconds(world, 0.5f);  // shoot ends; walk still plays and has no position track
  EXPECT_NEAR(leg.placement().localPosition().y, 0.9f, 1e-3f);
  anim.stop();
  world.step(0.05f);
  EXPECT_NEAR(pitchOf(leg), 0.f, 1e-3f);
  EXPECT_NEAR(leg.placement().localPosition().y, 0.9f, 1e-3f);
}

TEST_F(LegFixture, CrossFadeBlendsBetweenPoses) {
  auto& idle = leg.add<AnimationTrack>();
  idle.clip = "idle";
  // A single key is a constant pose, so the weights alone move the leg: halfway through the fade
  // between 0 and 40 degrees it should be near 20.
  idle.times = {0};
  idle.rotations = {{0, 0, 0}};
  anim.addClip("idle", 1.f, WrapMode::Loop, -1);
  auto& run = leg.add<AnimationTrack>();
  run.clip = "run";
  run.times = {0};
  run.rotations = {{40, 0, 0}};
  anim.addClip("run", 1.f, WrapMode::Loop, -1);
  anim.play("idle");
  world.step(0.05f);
  anim.crossFade("run", 1.f);
  test::runSeconds(world, 0.5f);
  const float halfway = pitchOf(leg);
  EXPECT_GT(halfway, 10.f);
  EXPECT_LT(halfway, 30.f);
  test::runSeconds(world, 0.7f);
  EXPECT_NEAR(pitchOf(leg), 40.f, 0.5f);
}

// The player poses a model only while a camera can see it; its clips go on either way.
TEST_F(LegFixture, AModelNoCameraCanSeeKeepsItsPoseWhileItsClipsGoOn) {
  SceneObject& eye = world.createObject("Eye");
  Camera& camera = eye.add<Camera>();
  anim.holdPoseWhenUnseen = true;
  eye.placement().setPosition({0, 1, -10});
  eye.placement().lookAt({0, 1, -20});  // looking away from the model
  anim.play("walk");
  test::runSeconds(world, 0.25f, 0.025f);
  EXPECT_NEAR(pitchOf(leg), 0.f, 1e-3f) << "unseen, the leg keeps the pose it had";
  EXPECT_NEAR(anim.time("walk"), 0.25f, 1e-3f) << "the clip goes on unseen";
  EXPECT_EQ(anim.currentClip(), "walk");
  EXPECT_FLOAT_EQ(anim.weight("walk"), 1.f);

  eye.placement().lookAt({0, 1, 0});  // the model comes into view: posed at once from its clip time
  // The clip is now at 0.275 s, a tenth of the way from 30 degrees back to 0, which gives about 27
  // and lies within the tolerance.
  world.step(0.025f);
  EXPECT_NEAR(pitchOf(leg), 28.f, 2.f);

  // The seen column is broader than being on screen: in the third row the model lies about 59
  // degrees off the view direction with a 60 degree field of view and still counts. At 90 degrees
  // it counts for the 120 degree lens alone. In the last row the camera is half a unit away, so
  // facing away does not matter.
  struct Case {
    const char* what;
    glm::vec3 eyeAt, looksAt;
    float fieldOfView, farClip;
    bool seen;
  } cases[] = {
      {"straight ahead", {0, 1, -10}, {0, 1, 0}, 60, 500, true},
      {"behind the camera", {0, 1, -10}, {0, 1, -20}, 60, 500, false},
      {"just off the side of a wide screen", {0, 1, -10}, {-10, 1, -4}, 60, 500, true},
      {"square to the side", {0, 1, -10}, {-10, 1, -10}, 60, 500, false},
      {"square to the side of a wide lens", {0, 1, -10}, {-10, 1, -10}, 120, 500, true},
      {"beyond the far plane", {0, 1, -100}, {0, 1, 0}, 60, 50, false},
      {"so close that it is round the camera", {0, 1, -0.5f}, {0, 1, -20}, 60, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eye.placement().setPosition(c.eyeAt);
    eye.placement().lookAt(c.looksAt);
    camera.fieldOfView = c.fieldOfView;
    camera.farClip = c.farClip;
    anim.play("walk");
    // 0.25 s is the key at 30 degrees and the leg is reset to no rotation, so a posed leg reads 30
    // and an untouched one 0.
    anim.setTime("walk", 0.25f);
    leg.placement().setLocalRotation(glm::quat(1, 0, 0, 0));
    // The step is tiny so that the clip hardly leaves the key: at 120 degrees per second the leg
    // moves about 0.012 degrees.
    world.step(1e-4f);
    EXPECT_NEAR(pitchOf(leg), c.seen ? 30.f : 0.f, 0.5f);
  }

  // Without a camera nothing tells what is seen: every frame poses the model.
  eye.setActive(false);
  anim.setTime("walk", 0.25f);
  leg.placement().setLocalRotation(glm::quat(1, 0, 0, 0));
  world.step(1e-4f);
  EXPECT_NEAR(pitchOf(leg), 30.f, 0.5f);
}

// Sampling between two rotation keys is glm's slerp to the bit, the short way round, and a plain mix
// for keys too close for it; positions mix linearly.
TEST(AnimationTrackSampling, RotationsFollowSlerpAndPositionsMix) {
  struct Case {
    const char* what;
    glm::vec3 from, to;  // Euler degrees
  } cases[] = {
      {"a small swing", {0, 0, 0}, {12, 0, 0}},
      {"a wide swing on two axes", {-40, 10, 0}, {60, -35, 20}},
      {"the long way round, taken short", {0, 170, 0}, {0, -170, 0}},
      {"keys a hair apart", {10, 0, 0}, {10.0001f, 0, 0}},
      {"equal keys", {5, 5, 5}, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    AnimationTrack& track = world.createObject("Part").add<AnimationTrack>();
    track.clip = "swing";
    track.times = {0, 1};
    track.rotations = {c.from, c.to};
    track.positions = {{0, 0, 0}, {1, 2, 3}};
    const glm::quat a(glm::radians(c.from)), b(glm::radians(c.to));
    for (float f : {0.f, 0.1f, 0.5f, 0.77f, 1.f, 1.5f}) {
      // From the last key on, the track returns that key itself. glm::slerp negates one end when
      // the dot product is negative, so between yaw 170 and -170 degrees it would finish on -b,
      // the same rotation with other components, and the exact comparison would fail.
      const glm::quat expected = f >= 1.f ? b : glm::slerp(a, b, f);
      const glm::quat got = track.rotationAt(f);
      EXPECT_EQ(got.w, expected.w) << "at " << f;
      EXPECT_EQ(got.x, expected.x) << "at " << f;
      EXPECT_EQ(got.y, expected.y) << "at " << f;
      EXPECT_EQ(got.z, expected.z) << "at " << f;
      glm::quat both;
      glm::vec3 at;
      track.sampleAt(f, both, at);
      EXPECT_EQ(both, got);
      EXPECT_EQ(at, track.positionAt(f));
      EXPECT_NEAR(at.y, 2.f * std::min(f, 1.f), 1e-5f);
    }
  }
}

// The player keeps each track's last key and samples from there: whatever way the time moves (on, back,
// a jump, a loop, past either end, onto keys that share a time), the pose must be the one a fresh search
// gives, bit for bit.
TEST(AnimationTrackSampling, SamplingFromTheLastKeyGivesWhatAFreshSearchGives) {
  World world;
  AnimationTrack& track = world.createObject("Part").add<AnimationTrack>();
  track.clip = "walk";
  // Two keys share 0.5 s, which makes the pose jump there; both searches have to settle on the
  // same one of them.
  track.times = {0, 0.25f, 0.5f, 0.5f, 0.8f, 1.2f};
  track.rotations = {{0, 0, 0}, {20, 0, 0}, {-10, 5, 0}, {30, 0, 0}, {0, 40, 10}, {0, 0, 0}};
  track.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 3}, {0, 0, 0}};
  const float times[] = {0.f,   0.1f, 0.2f,  0.3f,  0.49f, 0.5f, 0.51f, 0.7f, 1.19f, 1.2f, 1.7f,
                         0.05f, 0.6f, -0.3f, 0.25f, 0.26f, 0.9f, 0.4f,  0.8f, 0.5f,  1.0f};
  // Carried from one sample to the next through the four-argument sampleAt. The time list runs
  // back and past both ends, so a hint from the previous sample is often wrong for the next.
  std::size_t hint = 0;
  for (float t : times) {
    glm::quat fresh, kept;
    glm::vec3 freshAt, keptAt;
    track.sampleAt(t, fresh, freshAt);
    track.sampleAt(t, hint, kept, keptAt);
    EXPECT_EQ(kept, fresh) << "at " << t;
    EXPECT_EQ(keptAt, freshAt) << "at " << t;
    EXPECT_LT(hint, track.times.size());
  }
  // A hint left from a longer list (the keys were edited) still finds the right key.
  hint = 40;
  glm::quat fresh, kept;
  glm::vec3 freshAt, keptAt;
  track.sampleAt(0.6f, fresh, freshAt);
  // With six keys, 40 is outside the list and must not be used as an index. 0.6 s lies a third of
  // the way from the key at 0.5 to the one at 0.8.
  track.sampleAt(0.6f, hint, kept, keptAt);
  EXPECT_EQ(kept, fresh);
  EXPECT_EQ(keptAt, freshAt);
}

TEST(AnimationTrackContent, ClampedClipHoldsItsLastPoseUntilAnotherReplacesIt) {
  World world;
  SceneObject& commode = world.createObject("Commode");
  SceneObject& drawer = world.createObject("Drawer", &commode);
  auto& anim = commode.add<AnimationPlayer>();
  anim.addClip("open", 0.5f, WrapMode::Clamp);
  anim.addClip("close", 0.5f, WrapMode::Clamp);
  auto& open = drawer.add<AnimationTrack>();
  open.clip = "open";
  open.times = {0, 0.5f};
  open.positions = {{0, 0, 0}, {0, 0, 0.4f}};
  auto& close = drawer.add<AnimationTrack>();
  close.clip = "close";
  close.times = {0, 0.5f};
  close.positions = {{0, 0, 0.4f}, {0, 0, 0}};
  anim.play("open");
  test::runSeconds(world, 2.f);
  EXPECT_NEAR(drawer.placement().localPosition().z, 0.4f, 1e-4f) << "the drawer stays open";
  anim.play("close");
  // Close starts from its own first key at 0.4, and half of its 0.5 s brings the drawer to 0.2.
  // Open must have let go by then, though it was still holding its end pose.
  test::runSeconds(world, 0.25f);
  EXPECT_NEAR(drawer.placement().localPosition().z, 0.2f, 0.02f);
  test::runSeconds(world, 2.f);
  EXPECT_NEAR(drawer.placement().localPosition().z, 0.f, 1e-4f);
}

TEST(AnimationTrackContent, BadTracksAreReportedAndLeftOut) {
  struct Case {
    std::vector<float> times;
    std::vector<glm::vec3> rotations;
    const char* problem;
  };
  for (const Case& c : {Case{{}, {}, "no key times"}, Case{{0, 1}, {{0, 0, 0}}, "1 rotations for 2"},
                        Case{{1, 0}, {{0, 0, 0}, {0, 0, 0}}, "out of order"}, Case{{0}, {}, "neither"}}) {
    World world;
    SceneObject& model = world.createObject("Model");
    SceneObject& arm = world.createObject("Arm", &model);
    auto& anim = model.add<AnimationPlayer>();
    anim.addClip("walk", 1.f, WrapMode::Loop);
    auto& track = arm.add<AnimationTrack>();
    track.clip = "walk";
    track.times = c.times;
    track.rotations = c.rotations;
    anim.play("walk");
    test::runSeconds(world, 0.2f);
    // Several frames have run, so a count of 1 also shows that the track is not reported again in
    // each of them.
    EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, c.problem), 1) << c.problem;
    EXPECT_EQ(arm.placement().localRotation(), glm::quat(1, 0, 0, 0));
  }
}

TEST(StateAnimatorStates, FirstTrueStatePicksTheClip) {
  World world;
  SceneObject& model = world.createObject("Model");
  model.setActive(false);  // content sets the fields before the animator first runs
  auto& anim = model.add<AnimationPlayer>();
  for (const char* c : {"idle", "walk", "run", "shoot"}) anim.addClip(c, 1.f, WrapMode::Loop);
  auto& animator = model.add<StateAnimator>();
  animator.parameters = {"Idle=true", "Walk", "Run", "Attacking"};
  // The order of this list is the priority; the order of parameters plays no part.
  animator.states = {"Attacking=shoot", "Run=run", "Walk=walk", "Idle=idle"};
  animator.fadeSeconds = 0;
  model.setActive(true);
  struct Step {
    const char* set;
    bool value;
    const char* clip;
  };
  world.step(0.05f);
  EXPECT_EQ(anim.currentClip(), "idle");
  // Parameters stay set between rows. With Walk on, Attacking wins and still wins when Run comes
  // on; clearing it uncovers run, and clearing Run uncovers walk. Idle is true throughout and last
  // in line.
  for (const Step s :
       {Step{"Walk", true, "walk"}, Step{"Attacking", true, "shoot"}, Step{"Run", true, "shoot"},
        Step{"Attacking", false, "run"}, Step{"Run", false, "walk"}}) {
    animator.setBool(s.set, s.value);
    world.step(0.05f);
    world.step(0.05f);
    EXPECT_EQ(anim.currentClip(), s.clip) << s.set << "=" << s.value;
  }
}

}  // namespace
}  // namespace sd
