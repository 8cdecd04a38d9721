/*
 * Drives FoodPickup on an object named Page in a small world with a player, a main camera and the
 * null audio backend. The tests call PickUpItem directly, then compare the recorded plays, the
 * number stored under keys::Page and whether the object can still be found by name. They step the
 * world before that lookup, which gives a removal time to take effect.
 */
#include <gtest/gtest.h>

#include "damage/food_pickup.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/camera.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "player/arrow_object.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {
namespace {

struct PageFixture : ::testing::Test {
  World world;
  AudioService& audio = AudioService::install(world);
  SceneObject& player = world.createObject("Player");
  FPSPlayer* fps = nullptr;
  FoodPickup* page = nullptr;

  PageFixture() {
    // The player is switched off before FPSPlayer is added and stays off; the tests only set its
    // fields.
    player.setActive(false);
    fps = &player.add<FPSPlayer>();
    SceneObject& camera = world.createObject("Camera");
    camera.setTag("MainCamera");
    camera.add<Camera>();
    camera.add<CameraControl>().playerObj = Ref<SceneObject>(player);
    SceneObject& p = world.createObject("Page");
    p.setTag("Usable");
    p.add<BoxShape>();
    page = &p.add<FoodPickup>();
    page->pickupSound = "page";
    page->fullSound = "full";
    audio.clips().define("page", 0.3f);
    audio.clips().define("full", 0.3f);
    // Stepping comes last, so the world first runs with the camera, the page and both clips
    // already set up.
    world.step(0.05f);
  }
  // The downcast holds only while the audio service runs on the null backend; with another backend
  // it would be undefined behaviour.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const auto& r : static_cast<NullAudioBackend&>(audio.backend()).takeNewPlays())
      out.push_back(r.clip);
    return out;
  }
};

using Sounds = std::vector<std::string>;

TEST_F(PageFixture, CollectingMarksThePageFoundAndRemovesItWithItsArrows) {
  SceneObject& arrow = world.createObject("Arrow", &page->object());
  arrow.add<PhysicsBody>().isKinematic = true;
  arrow.add<BoxShape>().isTrigger = true;
  auto& stuck = arrow.add<ArrowObject>();
  world.step(0.05f);
  page->PickUpItem();
  EXPECT_EQ(world.prefs().get(keys::Page), 1);
  EXPECT_EQ(sounds(), Sounds{"page"});
  world.step(0.05f);
  EXPECT_EQ(world.find("Page"), nullptr);
  // The references arrow and stuck are read below, so the test must stop here if the object is
  // gone.
  ASSERT_NE(world.find("Arrow"), nullptr) << "the arrow is let go, not destroyed with the page";
  EXPECT_TRUE(stuck.falling);
  EXPECT_EQ(arrow.tag(), "Usable");
  EXPECT_EQ(arrow.parent(), nullptr);
}

TEST_F(PageFixture, APageThatStaysPlaysAtEveryUse) {
  page->removeOnUse = false;
  page->PickUpItem();
  page->PickUpItem();
  world.step(0.05f);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(sounds(), (Sounds{"page", "page"}));
  // The page counts as found only when it is also taken away, so two uses leave the number at 0.
  EXPECT_EQ(world.prefs().get(keys::Page), 0);
  EXPECT_NE(world.find("Page"), nullptr);
}

TEST_F(PageFixture, WithHungerInUseOnlyTheFullSoundPlays) {
  fps->usePlayerHunger = true;
  page->PickUpItem();
  world.step(0.05f);
  EXPECT_EQ(sounds(), Sounds{"full"});
  EXPECT_EQ(world.prefs().get(keys::Page), 0);
  EXPECT_NE(world.find("Page"), nullptr);
}

}  // namespace
}  // namespace sd
