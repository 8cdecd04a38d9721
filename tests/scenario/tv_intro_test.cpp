/*
 * Checks two scripted moments: the hand-over from a television intro to play, and a figure that
 * slowly turns to face the player. The first test builds its scene by hand, wires the references,
 * starts the intro with OnCamera and looks at the objects before and after the one-second mark.
 * The second takes its figure from the content folder and samples its facing as time passes.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/render/render_texture.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "scenario/cameramovements.h"
#include "support/world_steps.h"

namespace sd {
namespace {

TEST(TvIntro, FromTheTvIntoThePlayersViewAfterOneSecond) {
  World world;
  AudioService& audio = AudioService::install(world);
  SceneObject& tv = world.createObject("TV");
  tv.add<AnimationPlayer>().addClip("incamera", 1.f);
  auto& picture = tv.add<RenderTexture>();
  auto room = [&](const char* name, glm::vec3 at) -> Camera& {
    SceneObject& o = world.createObject(name);
    o.placement().setPosition(at);
    auto& c = o.add<Camera>();
    c.targetTexture = Ref<RenderTexture>(picture);
    return c;
  };
  Camera& camera1 = room("Camera1", {5, 2, 0});
  Camera& camera2 = room("Camera2", {-5, 2, 0});
  auto& ears = camera1.object().add<AudioListener>();
  // Starts disabled so that finding it enabled after the hand-over shows that the intro switched
  // it on.
  ears.setEnabled(false);
  SceneObject& player = world.createObject("Player");
  SceneObject& fpsCamera = world.createObject("FpsCamera");
  SceneObject& weapons = world.createObject("Weapons");
  SceneObject& panel = world.createObject("Panel");
  for (SceneObject* o : {&player, &fpsCamera, &weapons, &panel}) o->setActive(false);

  auto& intro = world.createObject("Intro").add<cameramovements>();
  intro.Camera1 = Ref<Camera>(camera1);
  intro.Camera2 = Ref<Camera>(camera2);
  intro.CameraTV = Ref<SceneObject>(tv);
  intro.materialtv = Ref<RenderTexture>(picture);
  intro.Player = Ref<SceneObject>(player);
  intro.FpsCamera = Ref<SceneObject>(fpsCamera);
  intro.Weapons = Ref<SceneObject>(weapons);
  intro.Cf2panel = Ref<SceneObject>(panel);

  intro.OnCamera();
  EXPECT_TRUE(tv.get<AnimationPlayer>()->isPlaying("incamera"));
  test::runSeconds(world, 0.9f);
  EXPECT_FALSE(player.activeSelf());
  EXPECT_TRUE(camera1.targetTexture.get()) << "the room still shows on the TV";
  test::runSeconds(world, 0.2f);
  for (SceneObject* o : {&player, &fpsCamera, &weapons, &panel}) EXPECT_TRUE(o->activeSelf()) << o->name();
  EXPECT_FALSE(camera1.targetTexture.get());
  EXPECT_FALSE(camera2.targetTexture.get());
  EXPECT_FALSE(tv.activeSelf());
  EXPECT_TRUE(ears.enabled());
  // One more step after the hand-over, so that the newly enabled listener's position can reach the
  // audio backend.
  world.step(0.05f);
  // The cast is unchecked and holds only while install, called here without naming a backend,
  // provides a NullAudioBackend.
  auto& backend = static_cast<NullAudioBackend&>(audio.backend());
  EXPECT_EQ(backend.listenerPosition(), glm::vec3(5, 2, 0)) << "the game is heard from the first room camera";
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

TEST(SlenderFigure, TurnsToStareAtThePlayerWithoutMoving) {
  World world;
  // Set before templateObject is called, whose result is dereferenced straight away.
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  SceneObject& player = world.createObject("Player");
  player.placement().setPosition({10, 0, 0});
  SceneObject& camera = world.createObject("Camera");
  camera.setTag("MainCamera");
  camera.add<Camera>();
  camera.add<CameraControl>().playerObj = Ref<SceneObject>(player);
  SceneObject& slender =
      world.instantiate(*world.content().templateObject("slender"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(slender.tag(), "Slender");
  test::runSeconds(world, 0.5f);
  // The player lies along +x, so for a level facing x is the sine of the angle turned from the
  // start: 0.2 is about 12 degrees and 0.9 about 64.
  const glm::vec3 facing = slender.placement().forward();
  EXPECT_GT(facing.x, 0.2f) << "turning towards the player";
  EXPECT_LT(facing.x, 0.9f) << "but slowly";
  test::runSeconds(world, 2.f);
  EXPECT_NEAR(slender.placement().forward().x, 1.f, 1e-3f);
  // Compared exactly, so even a slight drift or fall would fail.
  EXPECT_EQ(slender.placement().position(), glm::vec3(0, 0, 0));
}

}  // namespace
}  // namespace sd
