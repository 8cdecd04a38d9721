/*
 * Records made-up player input to a script file, replays that file in a second world and asks for
 * the same end state. The first half sets the input, calls beforeFrame and then steps, frame by
 * frame, until close ends the recording; in the second half ScriptRunner does the driving. Both
 * worlds open the same level with the same keys and frame time, without which the comparison would
 * mean nothing.
 */
#include "app/script_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/run_options.h"
#include "app/script.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "support/level_world.h"
#include "support/temp_folder.h"

namespace sd {
namespace {

struct EndState {
  glm::vec3 body{0.f};
  float yaw = 0, pitch = 0;
  long frame = 0;
};

// Without a main camera, or without a player on it, the body stays at zero. The test's check on
// the length of the played position catches that, so two empty states cannot pass as equal.
EndState endState(World& world) {
  CameraControl* view = CameraControl::ofMainCamera(world);
  EndState s;
  if (!view) return s;
  s.body = view->playerObj ? view->playerObj->placement().position() : glm::vec3(0.f);
  s.yaw = view->yaw;
  s.pitch = view->pitch;
  s.frame = world.time().frameCount();
  return s;
}

TEST(ScriptRecorder, ARecordedSessionReplaysHeadlessToTheSameEndState) {
  const sd::test::TempFolder temp("smashdown-session");
  const std::string file = temp.file("session.play");
  EndState played;
  {
    World world;
    test::openLevel(world, {{"FREEMODE", 1}}, "dust");
    RunOptions options;
    options.scene = "dust";
    ScriptRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file, options, error)) << error;
    // A person walks, turns with the mouse (deltas of any size, gone the next frame), strafes, taps jump
    // and holds fire, over 240 frames.
    for (int frame = 0; frame < 240; ++frame) {
      Input& in = world.input();
      in.setAxis(InputAxis::MoveY, frame > 20 && frame < 150 ? 1.f : 0.f);
      in.setAxis(InputAxis::MoveX, frame > 90 && frame < 120 ? -0.5f : 0.f);
      // Every seventh frame from the third, with uneven amounts: 0.3 at frame 3, 1.0 at frame 10,
      // 0.4 at frame 17.
      if (frame % 7 == 3) in.addLook(0.1f * static_cast<float>(frame % 13), -0.3f);
      if (frame == 60) in.tap(InputAction::Jump);
      if (frame == 100) in.setHeld(InputAction::Fire, true);
      if (frame == 130) in.setHeld(InputAction::Fire, false);
      // Has to stand between setting the input and the step: look deltas last for one frame, so
      // after the step they could no longer be recorded.
      recorder.beforeFrame(world);
      world.step(test::kFrame);
    }
    ASSERT_TRUE(recorder.close(error)) << error;
    played = endState(world);
  }
  ASSERT_GT(glm::length(played.body), 0.5f) << "the session moved the player";

  Script script;
  std::string message;
  ASSERT_TRUE(script.load(file, message)) << message;
  World world;
  test::openLevel(world, {{"FREEMODE", 1}}, "dust");
  world.step(test::kFrame);  // the start scene's first frame, after which a script starts
  ScriptRunner runner(world, test::kFrame);
  ASSERT_EQ(runner.run(script, -1, message), ScriptOutcome::Passed) << message;
  const EndState replayed = endState(world);
  EXPECT_EQ(replayed.frame, played.frame);
  // Compared without a tolerance: the recorded numbers must read back as the same floats, or small
  // errors would add up over the 240 frames.
  EXPECT_EQ(replayed.body, played.body);
  EXPECT_EQ(replayed.yaw, played.yaw);
  EXPECT_EQ(replayed.pitch, played.pitch);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // The recording also keeps the options it was made with. The frame time is 1/60, written with
  // enough digits to give the same float again.
  EXPECT_NE(text.str().find("--dt 0.016666668 --screen 1280x720 --scene dust"), std::string::npos)
      << text.str();
}

}  // namespace
}  // namespace sd
