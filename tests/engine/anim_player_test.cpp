/*
 * Checks how an AnimationPlayer reads its clips, moves their times and shares weight between them.
 * Clips come either from content text, through the colon-separated entries of parseClipDefinition,
 * or from addClip in code. The tests then start, fade or stop clips between frames and step the
 * world, because clip times and fades move on during a step and not in the calls themselves.
 * Expected times are frame time multiplied by clip speed, wrapped or stopped at the clip's length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "support/world_steps.h"

namespace sd {
namespace {

// Member order matters: npc is created from world and anim from npc, so world has to be declared
// first. Both are references to objects the world owns.
struct AnimFixture : ::testing::Test {
  World world;
  SceneObject& npc = world.createObject("Zombie");
  AnimationPlayer& anim = npc.add<AnimationPlayer>();

  void run(float seconds, float dt = 0.05f) { test::runSeconds(world, seconds, dt); }
  int warningsAbout(const std::string& fragment) {
    return test::logLinesAbout(world, LogLevel::Warning, fragment);
  }
  // The set-up an NPC brain gives its clip player when enabled.
  void npcSetup() {
    anim.addClip("idle", 2.f);
    anim.addClip("walk", 1.f);
    anim.addClip("run", 0.8f);
    anim.addClip("shoot", 0.6f);
    // Clips added without a wrap mode keep WrapMode::Default and fall back on this value when they
    // play, so setting it after addClip still makes walk loop.
    anim.setDefaultWrapMode(WrapMode::Loop);
    anim.setWrapMode("shoot", WrapMode::Once);
    // Layer -1 puts the locomotion clips under shoot, which stays on layer 0, so starting shoot
    // does not stop them.
    for (const char* c : {"idle", "walk", "run"}) anim.setLayer(c, -1);
    anim.setSpeed("walk", 1.5f);
    anim.setSpeed("shoot", 2.f);
    anim.stop();
  }
};

TEST(AnimationClipEntries, ParsesEntriesAndExplainsBadOnes) {
  // The parts of an entry are name, length, wrap mode, layer and speed; the last three may be left
  // out, and an empty wrap part, as in "run:0.9::-1", means the default. The problem column is a
  // fragment of the message, not its full text.
  struct Case {
    const char* definition;
    bool ok;
    const char* name;
    float length;
    WrapMode wrap;
    int layer;
    float speed;
    const char* problem;
  } cases[] = {
      {"walk:1.2", true, "walk", 1.2f, WrapMode::Default, 0, 1, ""},
      {"idle:2:loop:-1", true, "idle", 2, WrapMode::Loop, -1, 1, ""},
      {"shoot:0.8:once:0:1.5", true, "shoot", 0.8f, WrapMode::Once, 0, 1.5f, ""},
      {"run:0.9::-1", true, "run", 0.9f, WrapMode::Default, -1, 1, ""},
      {" door : 1 : once ", true, "door", 1, WrapMode::Once, 0, 1, ""},
      {"pose:0", true, "pose", 0, WrapMode::Default, 0, 1, ""},
      {"walk", false, "", 0, WrapMode::Default, 0, 1, "no valid length"},
      {"walk:fast", false, "", 0, WrapMode::Default, 0, 1, "no valid length"},
      {"walk:-1", false, "", 0, WrapMode::Default, 0, 1, "no valid length"},
      {":1", false, "", 0, WrapMode::Default, 0, 1, "no clip name"},
      {"walk:1:bounce", false, "", 0, WrapMode::Default, 0, 1, "\"bounce\", which is none of loop, once"},
      {"walk:1:loop:top", false, "", 0, WrapMode::Default, 0, 1, "not a whole number"},
      {"walk:1:loop:0:x", false, "", 0, WrapMode::Default, 0, 1, "not a number"},
      {"walk:1:loop:0:1:extra", false, "", 0, WrapMode::Default, 0, 1, "more than five parts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    AnimationClip clip;
    std::string problem;
    EXPECT_EQ(parseClipDefinition(c.definition, clip, problem), c.ok);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    if (!c.ok) continue;
    EXPECT_EQ(clip.name, c.name);
    EXPECT_FLOAT_EQ(clip.length, c.length);
    EXPECT_EQ(clip.wrap, c.wrap);
    EXPECT_EQ(clip.layer, c.layer);
    EXPECT_FLOAT_EQ(clip.speed, c.speed);
  }
}

// Four entries give two clips: "broken" is dropped, and the second FPH_Door_Open replaces the
// length 1.5 with 2. The unknown wrap mode leaves the player on Once.
TEST_F(AnimFixture, ContentClipsAreReadOnceWithBadEntriesReported) {
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<ContentError> errors;
  ASSERT_TRUE(world.content().buildSceneFromText(R"({"objects": [{"name": "Door", "components": [
      {"type": "AnimationPlayer", "clips": ["FPH_Door_Open:1.5", "FPH_Door_Close:1.5", "broken", "FPH_Door_Open:2"],
       "wrapMode": "sideways", "playAutomatically": true, "defaultClip": "FPH_Door_Close"}]}]})",
                                                 "scenes/test.json", roots, errors));
  SceneObject& door = world.adopt(std::move(roots[0]));
  AnimationPlayer& player = *door.get<AnimationPlayer>();
  EXPECT_EQ(warningsAbout("AnimationPlayer on /Door: the clip entry \"broken\" has no valid length"), 1);
  EXPECT_EQ(warningsAbout("the clip \"FPH_Door_Open\" is listed twice"), 1);
  EXPECT_EQ(warningsAbout("wrapMode \"sideways\""), 1);
  EXPECT_FLOAT_EQ(player.clipLength("FPH_Door_Open"), 2.f);
  EXPECT_EQ(player.defaultWrapMode(), WrapMode::Once);
  EXPECT_EQ(player.clipStates().size(), 2u);
  EXPECT_EQ(player.currentClip(), "FPH_Door_Close") << "played automatically on enable";

  SceneObject& copy = world.instantiate(door);  // copies read the same content
  EXPECT_FLOAT_EQ(copy.get<AnimationPlayer>()->clipLength("FPH_Door_Open"), 2.f);
}

// The clips sit on layers 0, -1 and 1, so starting one does not stop another and their times can
// be followed side by side.
TEST_F(AnimFixture, OnceClipsStopAtTheirEndAndLoopsWrap) {
  anim.addClip("gshot", 0.5f, WrapMode::Once);
  anim.addClip("walk", 1.f, WrapMode::Loop, -1);
  anim.addClip("slow", 0.5f, WrapMode::Once, 1, 0.5f);
  world.step(0.05f);
  anim.play("gshot");
  anim.play("walk");
  anim.play("slow");
  run(0.4f);
  EXPECT_TRUE(anim.isPlaying("gshot"));
  EXPECT_NEAR(anim.normalizedTime("gshot"), 0.8f, 1e-4f);
  // That makes 0.55 s in all: past the 0.5 s end of gshot, while slow has moved 0.55 * 0.5 = 0.275
  // s.
  run(0.15f);
  EXPECT_FALSE(anim.isPlaying("gshot"));
  EXPECT_EQ(anim.time("gshot"), 0.f) << "rewound when it ended";
  EXPECT_TRUE(anim.isPlaying("slow")) << "speed 0.5 makes 0.5 s last 1 s";
  EXPECT_NEAR(anim.time("slow"), 0.275f, 1e-4f);
  // At 1.3 s slow would be at 0.65 s, beyond its 0.5 s length, so it has stopped; walk has wrapped
  // once.
  run(0.75f);
  EXPECT_FALSE(anim.isPlaying("slow"));
  EXPECT_TRUE(anim.isPlaying("walk"));
  EXPECT_NEAR(anim.time("walk"), 0.3f, 1e-4f) << "1.3 s into a 1 s loop";

  anim.play("gshot");  // a once-clip that ended plays again from the start
  world.step(0.05f);
  world.step(0.05f);
  EXPECT_NEAR(anim.time("gshot"), 0.1f, 1e-4f);
  anim.play("gshot");  // playing already: keeps its time
  EXPECT_NEAR(anim.time("gshot"), 0.1f, 1e-4f);

  world.time().setTimeScale(0);
  run(1.f);
  EXPECT_NEAR(anim.time("gshot"), 0.1f, 1e-4f) << "a paused game holds the pose";
  world.time().setTimeScale(1);
  anim.setEnabled(false);
  run(1.f);
  EXPECT_TRUE(anim.isPlaying("gshot")) << "a disabled player holds still";
}

// Starts a clip from inside a frame, before the player's own update in that frame.
class ClipStarter : public Component {
 public:
  static void describe(TypeInfo<ClipStarter>&) {}
  // Has to be set before the first step, since onFrame uses it unchecked.
  Ref<AnimationPlayer> player;
  // Limits the start to the first frame; without it a clip that had ended would be started again.
  bool fired = false;
  void onFrame() override {
    if (!fired) player->play("gshot");
    fired = true;
  }
};
SD_REGISTER_COMPONENT(ClipStarter);

// The first step starts gshot but leaves it at exactly 0; the second adds its full 0.1 s. A clip
// started between frames, as in the fixture tests, already advances in the next step.
TEST(AnimationPlayerFrames, AClipStartedDuringAFrameAdvancesFromTheNextOne) {
  World world;
  SceneObject& o = world.createObject("Npc");
  ClipStarter& starter = o.add<ClipStarter>();
  AnimationPlayer& anim = o.add<AnimationPlayer>();
  anim.addClip("gshot", 1.f);
  starter.player = anim;
  world.step(0.1f);
  EXPECT_TRUE(anim.isPlaying("gshot"));
  EXPECT_EQ(anim.time("gshot"), 0.f);
  world.step(0.1f);
  EXPECT_NEAR(anim.time("gshot"), 0.1f, 1e-5f);
}

TEST_F(AnimFixture, CrossFadeMovesWeightsWithinALayerOnly) {
  npcSetup();
  anim.crossFade("idle", 0.3f);
  world.step(0.05f);
  run(0.3f);
  EXPECT_FLOAT_EQ(anim.weight("idle"), 1.f);

  anim.crossFade("walk");  // default fade, 0.3 s
  EXPECT_EQ(anim.currentClip(), "walk");
  world.step(0.05f);
  // Three steps of 0.05 s have passed after this loop, half of the 0.3 s fade, so walk and idle
  // meet at 0.5. If a repeated crossFade restarted the fade, walk would lag behind that.
  for (int i = 0; i < 2; ++i) {
    anim.crossFade("walk");  // asked again every frame: the pace is kept
    world.step(0.05f);
  }
  EXPECT_NEAR(anim.weight("walk"), 0.5f, 1e-4f) << "0.15 s of a 0.3 s fade";
  EXPECT_NEAR(anim.weight("idle"), 0.5f, 1e-4f);

  anim.crossFade("shoot", 0.3f);  // layer 0 over the locomotion layer: nothing there fades out
  EXPECT_EQ(anim.currentClip(), "shoot");
  // Walk needs another 0.15 s to reach full weight, so its fade ends within these 0.2 s. Shoot
  // gets 0.2 / 0.3 = 2/3.
  run(0.2f);
  EXPECT_TRUE(anim.isPlaying("walk"));
  EXPECT_FLOAT_EQ(anim.weight("walk"), 1.f);
  EXPECT_FALSE(anim.isPlaying("idle")) << "faded out completely: stopped";
  EXPECT_EQ(anim.weight("idle"), 0.f);
  EXPECT_NEAR(anim.weight("shoot"), 2.f / 3, 1e-4f);
  run(0.15f);  // 0.6 s at speed 2 lasts 0.3 s
  EXPECT_FALSE(anim.isPlaying("shoot"));
  EXPECT_EQ(anim.currentClip(), "walk");

  anim.play("run");  // straight to full weight, the rest of the layer stops
  EXPECT_FLOAT_EQ(anim.weight("run"), 1.f);
  EXPECT_FALSE(anim.isPlaying("walk"));
  anim.crossFade("idle", 0.f);  // no fade time: a plain play
  EXPECT_FALSE(anim.isPlaying("run"));
  anim.stop("idle");
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.currentClip(), "");
}

TEST_F(AnimFixture, ClipsThePlayerDoesNotHaveAreNoOps) {
  npcSetup();
  anim.play("idle");
  EXPECT_FALSE(anim.play("crawling"));
  // A fade to a missing clip must not start fading idle out, which the weight of 1 at the end
  // confirms.
  anim.crossFade("crawlingattack", 0.3f);
  anim.crossFade("crawlingattack");
  anim.setWrapMode("gshot", WrapMode::Once);
  anim.setSpeed("gshot", 3);
  anim.setLayer("gshot", 4);
  anim.stop("gshot");
  anim.setTime("gshot", 1);
  EXPECT_FALSE(anim.isPlaying("gshot"));
  EXPECT_EQ(anim.clipLength("gshot"), 0.f);
  EXPECT_EQ(anim.weight("gshot"), 0.f);
  EXPECT_EQ(anim.normalizedTime("gshot"), 0.f);
  EXPECT_FALSE(anim.hasClip("gshot"));
  EXPECT_EQ(anim.clipStates().size(), 4u) << "no clip appears by being asked for";
  EXPECT_EQ(anim.currentClip(), "idle") << "and nothing that played is disturbed";
  EXPECT_FLOAT_EQ(anim.weight("idle"), 1.f);
}

TEST_F(AnimFixture, NpcSetUpGivesTheClipsTheirModesLayersAndSpeeds) {
  npcSetup();
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(anim.clipWrapMode("shoot"), WrapMode::Once);
  // The clip reports its own setting, not the Loop it resolves to through the player.
  EXPECT_EQ(anim.clipWrapMode("walk"), WrapMode::Default);
  EXPECT_EQ(anim.defaultWrapMode(), WrapMode::Loop);
  EXPECT_EQ(anim.layer("idle"), -1);
  EXPECT_EQ(anim.layer("shoot"), 0);
  EXPECT_FLOAT_EQ(anim.speed("walk"), 1.5f);
  EXPECT_FLOAT_EQ(anim.clipLength("shoot"), 0.6f) << "the length is the clip's own, whatever its speed";

  anim.play("walk");  // follows the player's default: loops
  run(1.8f);
  EXPECT_TRUE(anim.isPlaying("walk"));
  EXPECT_NEAR(anim.time("walk"), 0.7f, 1e-3f) << "2.7 s of clip at speed 1.5 into a 1 s loop";
}

}  // namespace
}  // namespace sd
