// A sound first heard in the middle of a fight (a zombie's first growl, a prop's first crash) must not
// read its file or grow the clip table then: the clips are known once the scene has loaded.

#include <gtest/gtest.h>

#include <memory>

#include "allocation_counter.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/content_library.h"
#include "engine/world.h"
#include "support/silent_audio_backend.h"

namespace sd {
namespace {

TEST(FirstSounds, AClipsFirstPlayAfterTheSceneLoadsAllocatesNothing) {
  World world;
  world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
  AudioService& audio = AudioService::install(world, std::make_unique<test::SilentAudioBackend>());
  ASSERT_TRUE(world.loadSceneNow("Main"));
  world.step(1.f / 60.f);
  // Clips of NPCs, weapons and props that the menu scene never plays.
  const char* clips[] = {"alien_claw", "ally_die", "book_slide", "boxopen"};
  AudioSource& main = world.createObject("Speaker").add<AudioSource>();
  AudioSource& extra = world.createObject("Crate").add<AudioSource>();
  world.step(1.f / 60.f);
  for (const char* clip : clips) {
    SCOPED_TRACE(clip);
    const std::string name = clip;  // made before counting, as a template's field is
    main.clip = name;
    test::allocations = 0;
    test::counting = true;
    main.play();
    extra.playOneShot(name);
    world.step(1.f / 60.f);
    test::counting = false;
    EXPECT_EQ(test::allocations.load(), 0);
    EXPECT_TRUE(main.isPlaying());
    EXPECT_GT(audio.clip(name).length, 0.f) << "not a shipped clip: the case tests nothing";
  }
}

}  // namespace
}  // namespace sd
