/*
 * Checks PlayAudioAtPos::PlayClipAt, which plays a clip at a point through pooled scene objects. A
 * call takes an idle pooled object or makes one, moves it and starts its AudioSource; stepping the
 * world past the clip's length switches the object off, which makes it free again. The caller gets
 * the source itself, so the tests also change or destroy it and check that the next call still
 * works.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/play_audio_at_pos.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {
namespace {

struct PooledSoundFixture : ::testing::Test {
  World world;
  AudioService& audio = AudioService::install(world);

  PooledSoundFixture() {
    audio.clips().define("die", 0.5f);
    audio.clips().define("door", 0.2f);
  }
  // Adding 0.5 before the cast rounds to the nearest frame count, so 0.45 s gives nine steps even
  // if the float quotient falls just below 9.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) world.step(0.05f);
  }
  AudioSource* playDie(glm::vec3 at) {
    return PlayAudioAtPos::PlayClipAt(world, "die", at, 1.f, 0.f, world.time().timeScale(), 1.f, 500.f);
  }
  std::size_t poolObjects() const {
    std::vector<PlayAudioAtPos*> all;
    // Passing true counts inactive objects too, which matters because free pool objects are
    // inactive.
    world.findAllComponents(all, true);
    return all.size();
  }
};

TEST_F(PooledSoundFixture, PlaysTheClipWithItsSettingsAtThePosition) {
  SceneObject& npc = world.createObject("Npc");
  npc.placement().setLocalEulerDegrees({0, 90, 0});
  AudioSource* s = PlayAudioAtPos::PlayClipAt(world, "door", {1, 2, 3}, 0.75f, 1.f, 0.9f, 1.f, 500.f);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->object().placement().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(s->object().placement().rotation(), glm::quat(1, 0, 0, 0));

  const std::vector<AudioPlayRecord>& plays = audio.recorder()->plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "door");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.75f);
  EXPECT_FLOAT_EQ(plays[0].settings.spatialBlend, 1.f);
  EXPECT_FLOAT_EQ(plays[0].settings.pitch, 0.9f);
  EXPECT_FLOAT_EQ(plays[0].settings.minDistance, 1.f);
  EXPECT_FLOAT_EQ(plays[0].settings.maxDistance, 500.f);
  EXPECT_EQ(plays[0].position, glm::vec3(1, 2, 3));
}

TEST_F(PooledSoundFixture, ObjectsReturnAfterTheClipLengthAndAreReused) {
  AudioSource* first = playDie({0, 0, 0});
  AudioSource* overlapping = playDie({5, 0, 0});
  ASSERT_NE(first, overlapping) << "a busy pooled object is not taken twice";
  EXPECT_EQ(poolObjects(), 2u);

  run(0.45f);
  EXPECT_TRUE(first->object().activeSelf());
  // 0.55 s have now passed, more than the 0.5 s of the clip.
  run(0.1f);
  EXPECT_FALSE(first->object().activeSelf()) << "back in the pool after the clip's length";
  EXPECT_FALSE(overlapping->object().activeSelf());

  // Steady use: one sound at a time reuses the same object and grows nothing.
  for (int i = 0; i < 5; ++i) {
    AudioSource* again = playDie({0, 0, float(i)});
    EXPECT_TRUE(again == first || again == overlapping);
    EXPECT_EQ(again->object().placement().position(), glm::vec3(0, 0, float(i)));
    run(0.6f);
  }
  EXPECT_EQ(poolObjects(), 2u);
  EXPECT_EQ(audio.recorder()->plays().size(), 7u);
}

TEST_F(PooledSoundFixture, ChangesAnEarlierUserMadeDoNotCarryOver) {
  AudioSource* s = playDie({0, 0, 0});
  s->loop = true;
  s->mute = true;
  run(0.6f);
  EXPECT_FALSE(s->object().activeSelf()) << "returned after the clip's length even when set to loop";
  // The source is switched off while it lies in the pool, so the next call has to enable it again
  // as well as reset loop and mute.
  s->setEnabled(false);
  AudioSource* again = playDie({0, 0, 0});
  ASSERT_EQ(again, s);
  EXPECT_TRUE(again->isPlaying());
  EXPECT_FALSE(audio.recorder()->plays().back().settings.loop);
  EXPECT_FALSE(audio.recorder()->plays().back().settings.mute);
}

TEST_F(PooledSoundFixture, PoolObjectsGoWithTheirSceneAndTheRoutineKeepsWorking) {
  AudioSource* before = playDie({0, 0, 0});
  world.destroy(before->object());  // as a scene unload would
  // The step lets the destruction go through, so the pool must drop or skip the object instead of
  // handing it out.
  world.step(0.05f);
  AudioSource* after = playDie({1, 1, 1});
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->isPlaying());
  EXPECT_EQ(poolObjects(), 1u);
}

TEST_F(PooledSoundFixture, UnknownClipReturnsAtOnceAndReleasesItsSource) {
  AudioSource* s = PlayAudioAtPos::PlayClipAt(world, "nosuchclip", {0, 0, 0}, 1, 1, 1, 1, 500);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isPlaying());
  // An unknown clip lasts 0 s, so two frames are enough for the object to go back.
  world.step(0.05f);
  world.step(0.05f);
  EXPECT_FALSE(s->object().activeSelf());
}

}  // namespace
}  // namespace sd
