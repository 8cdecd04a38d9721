/*
 * Checks AudioSource and the AudioService behind it by means of a NullAudioBackend, which records
 * play requests and counts stops. A source passes its settings along when a play starts, and the
 * defined clip lengths decide, as frames go by, when the sound is over. The tests set fields,
 * play, step the world and then compare the records, the stop count and isPlaying.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/content_library.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "support/world_steps.h"

namespace sd {
namespace {

struct AudioFixture : ::testing::Test {
  World world;
  AudioService& audio = AudioService::install(world);
  // Relies on install giving the world a backend that records. The declaration order world, audio,
  // recorder is needed because audio is built from world and recorder from audio.
  NullAudioBackend& recorder = *audio.recorder();

  AudioFixture() {
    audio.clips().define("growl", 1.f);
    audio.clips().define("step", 0.25f);
    audio.clips().define("music", 3.f);
  }
  // Steps `seconds` of real time in frames of `dt`.
  void run(float seconds, float dt = 0.05f) { test::runSeconds(world, seconds, dt); }
  int warningsAbout(const std::string& fragment) {
    return test::logLinesAbout(world, LogLevel::Warning, fragment);
  }
};

TEST_F(AudioFixture, RunTimeSourcesRecordEveryPlayWithItsSettings) {
  // The set-up an NPC gives its voice when enabled, then an alert line played once.
  SceneObject& npc = world.createObject("Zombie");
  npc.placement().setPosition({3, 0, 4});
  // Moves the game clock to 0.1 s, the gameTime expected in the record.
  world.step(0.1f);
  AudioSource& voice = npc.add<AudioSource>();
  voice.volume = 0.7f;
  voice.spatialBlend = 1;
  voice.pitch = 1;
  voice.dopplerLevel = 0;
  voice.bypassEffects = voice.bypassListenerEffects = voice.bypassReverbZones = true;
  voice.maxDistance = 50;
  voice.linearRolloff = true;
  voice.playOnAwake = false;
  EXPECT_TRUE(recorder.plays().empty()) << "added without a clip: nothing plays on enable";

  voice.pitch = 0.97f;
  voice.clip = "growl";
  voice.play();
  voice.playOneShot("step", 0.5f);

  ASSERT_EQ(recorder.plays().size(), 2u);
  // main and shot refer into the recorder's list, so another play while they are in use could
  // leave them dangling.
  const AudioPlayRecord& main = recorder.plays()[0];
  EXPECT_EQ(main.source, "/Zombie");
  EXPECT_EQ(main.clip, "growl");
  EXPECT_FALSE(main.oneShot);
  EXPECT_FLOAT_EQ(main.volume, 0.7f);
  EXPECT_FLOAT_EQ(main.settings.pitch, 0.97f);
  EXPECT_FLOAT_EQ(main.settings.spatialBlend, 1.f);
  EXPECT_FLOAT_EQ(main.settings.minDistance, 1.f);
  EXPECT_FLOAT_EQ(main.settings.maxDistance, 50.f);
  EXPECT_EQ(main.settings.rolloff, AudioRolloff::Linear);
  EXPECT_FLOAT_EQ(main.settings.dopplerLevel, 0.f);
  EXPECT_TRUE(main.settings.bypassEffects && main.settings.bypassListenerEffects &&
              main.settings.bypassReverbZones);
  EXPECT_FALSE(main.settings.loop);
  EXPECT_NEAR(main.gameTime, 0.1, 1e-6);
  EXPECT_EQ(main.position, glm::vec3(3, 0, 4));

  const AudioPlayRecord& shot = recorder.plays()[1];
  EXPECT_EQ(shot.clip, "step");
  EXPECT_TRUE(shot.oneShot);
  EXPECT_FLOAT_EQ(shot.volumeScale, 0.5f);
  // Source volume times one-shot scale: 0.7 * 0.5.
  EXPECT_FLOAT_EQ(shot.volume, 0.35f);
  EXPECT_EQ(voice.clip, "growl") << "a one-shot leaves the source's clip alone";
}

TEST_F(AudioFixture, PlayingLastsTheClipLengthAtThePitchInScaledTime) {
  // The end follows from clip length / (|pitch| * timeScale): pitch 2 gives 0.5 s, time scale 0.5
  // gives 2 s, and pitch -1 lasts as long as pitch 1.
  struct Case {
    float pitch;
    float timeScale;
    bool loop;
    float realEnd;  // real seconds after play() at which the 1 s clip stops; < 0: still playing at 10 s
  } cases[] = {
      {1, 1, false, 1.f},  {2, 1, false, 0.5f}, {0.5f, 1, false, 2.f}, {1, 0.5f, false, 2.f},
      {-1, 1, false, 1.f}, {1, 1, true, -1},    {1, 0, false, -1},  // a paused game holds every sound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale << " loop "
                                    << c.loop);
    // A world per row keeps time scale and clock from carrying over; the fixture's own world stays
    // unused here.
    World w;
    AudioService::install(w).clips().define("growl", 1.f);
    AudioSource& s = w.createObject("Src").add<AudioSource>();
    s.clip = "growl";
    s.pitch = c.pitch;
    s.loop = c.loop;
    w.time().setTimeScale(c.timeScale);
    w.step(0.05f);
    s.play();
    float t = 0;
    // The argument is counted from play(), not from the last call, as t carries on between calls.
    // The 1e-4 keeps rounding in t from adding an extra frame.
    auto runTo = [&](float real) {
      for (; t < real - 1e-4f; t += 0.05f) w.step(0.05f);
    };
    if (c.realEnd < 0) {
      runTo(10.f);
      EXPECT_TRUE(s.isPlaying());
      continue;
    }
    runTo(c.realEnd - 0.1f);
    EXPECT_TRUE(s.isPlaying());
    runTo(c.realEnd + 0.1f);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(AudioFixture, APitchChangeAppliesToTheRestOfTheSound) {
  AudioSource& s = world.createObject("Scream").add<AudioSource>();
  s.clip = "growl";  // 1 s
  s.play();
  run(0.5f);
  s.pitch = 0.5f;  // the remaining half second of clip now takes a second
  run(0.9f);
  EXPECT_TRUE(s.isPlaying());
  // 0.5 s at pitch 1 plus 0.9 s at pitch 0.5 is 0.95 s of clip; the next 0.2 s add 0.1 and pass
  // the end at 1 s.
  EXPECT_NEAR(s.time(), 0.95f, 1e-3f);
  run(0.2f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioFixture, OneShotsSoundAlongsideTheMainClipUntilStopped) {
  AudioSource& s = world.createObject("Gun").add<AudioSource>();
  s.playOneShot("growl", 0.8f);  // 1 s
  run(0.3f);
  // The main clip runs from 0.3 to 0.55 s and the one-shot to 1 s, so at 0.8 s only the one-shot
  // is left and at 1.1 s nothing.
  s.clip = "step";  // 0.25 s
  s.play();
  run(0.5f);
  EXPECT_TRUE(s.isPlaying()) << "the one-shot still sounds after the main clip ended";
  run(0.3f);
  EXPECT_FALSE(s.isPlaying());
  // The backend gets one stop for the source when its last sound is over, not one for each sound.
  EXPECT_EQ(recorder.stopCount(), 1u);

  s.loop = true;
  s.play();
  s.playOneShot("growl", 1);
  // The one-shot is over after 1 s, so the looping clip is what keeps the source playing up to
  // stop().
  run(2.f);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.playingCount(), 0u);
  EXPECT_EQ(recorder.stopCount(), 2u);
}

TEST_F(AudioFixture, EnablingPlaysOnAwakeAndDisablingOrDeactivatingStops) {
  SceneObject& box = world.createObject("Box");
  box.setActive(false);
  AudioSource& s = box.add<AudioSource>();
  s.clip = "music";
  // The request is dropped rather than kept for later: activation below yields exactly one record,
  // from playOnAwake.
  s.play();
  EXPECT_TRUE(recorder.plays().empty()) << "an inactive source does not play";

  box.setActive(true);  // playOnAwake: plays on enable
  ASSERT_EQ(recorder.plays().size(), 1u);
  EXPECT_TRUE(s.isPlaying());
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.setEnabled(true);  // every enable plays again (the menu music after a level)
  EXPECT_EQ(recorder.plays().size(), 2u);
  box.setActive(false);
  EXPECT_FALSE(s.isPlaying());
  run(0.1f);
  EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioFixture, ADestroyedSourceIsStoppedInTheBackend) {
  SceneObject& o = world.createObject("Dying");
  AudioSource& s = o.add<AudioSource>();
  s.clip = "music";
  s.play();
  world.destroy(o);
  // The source is gone after this frame, so s must not be used; the service and the recorder are
  // asked instead.
  world.step(0.05f);
  EXPECT_EQ(audio.playingCount(), 0u);
  EXPECT_EQ(recorder.stopCount(), 1u);
}

TEST_F(AudioFixture, UnknownAndMissingClipsAreHandledQuietly) {
  AudioSource& s = world.createObject("Npc").add<AudioSource>();
  s.play();  // no clip: nothing at all
  EXPECT_TRUE(recorder.plays().empty());
  s.playOneShot("", 1);
  EXPECT_TRUE(recorder.plays().empty());

  // Three requests give three records but one warning, since the missing clip is reported once.
  for (int i = 0; i < 3; ++i) s.playOneShot("nosuchclip", 1);
  EXPECT_EQ(recorder.plays().size(), 3u) << "the request is still recorded";
  EXPECT_FALSE(s.isPlaying()) << "an unknown clip lasts 0 s";
  EXPECT_EQ(AudioService::clipLengthIn(world, "nosuchclip"), 0.f);
  EXPECT_EQ(warningsAbout("Sound clip \"nosuchclip\" (played by the audio source on /Npc)"), 1);
}

TEST_F(AudioFixture, AWorldWithoutTheServicePlaysNothingAndKeepsWorking) {
  // Clip lengths belong to the service of a world, so growl, defined in the fixture's world, is
  // unknown here.
  World bare;
  AudioSource& s = bare.createObject("Npc").add<AudioSource>();
  s.clip = "growl";
  s.play();
  s.playOneShot("growl", 1);
  bare.step(0.1f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.clipLength(), 0.f);
}

TEST_F(AudioFixture, RecordsAreTakenOnceEach) {
  AudioSource& s = world.createObject("Src").add<AudioSource>();
  s.playOneShot("step", 1);
  s.playOneShot("growl", 1);
  // Hands out the records added since the previous call without removing them from plays(), hence
  // the 3 at the end.
  std::vector<AudioPlayRecord> first = recorder.takeNewPlays();
  s.playOneShot("music", 1);
  std::vector<AudioPlayRecord> second = recorder.takeNewPlays();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].clip, "music");
  EXPECT_TRUE(recorder.takeNewPlays().empty());
  EXPECT_EQ(recorder.plays().size(), 3u);
}

TEST_F(AudioFixture, ContentSetsSourcesAndClipLengths) {
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<ContentError> errors;
  ASSERT_TRUE(world.content().buildSceneFromText(R"({"objects": [
      {"name": "Sounds", "components": [{"type": "AudioClipLibrary", "clips": ["cash:0.6", "broken", "neg:-1"]}]},
      {"name": "Shop", "components": [{"type": "AudioSource", "clip": "cash", "volume": 0.5, "spatialBlend": 0,
        "loop": false, "mute": true, "minDistance": 2, "maxDistance": 20, "dopplerLevel": 0.5}]}
    ]})",
                                                 "scenes/test.json", roots, errors));
  // Shop starts to play when it is adopted, so its record exists before a frame has run. Sounds
  // comes first in the content and brings the length of cash.
  for (auto& r : roots) world.adopt(std::move(r));
  EXPECT_EQ(warningsAbout("AudioClipLibrary on /Sounds: the entry \"broken\""), 1);
  EXPECT_EQ(warningsAbout("the entry \"neg:-1\""), 1);

  ASSERT_EQ(recorder.plays().size(), 1u) << "playOnAwake is on unless content turns it off";
  const AudioPlayRecord& r = recorder.plays()[0];
  EXPECT_EQ(r.source, "/Shop");
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_TRUE(r.settings.mute);
  EXPECT_FLOAT_EQ(r.settings.minDistance, 2.f);
  EXPECT_FLOAT_EQ(r.settings.maxDistance, 20.f);
  EXPECT_FLOAT_EQ(r.settings.dopplerLevel, 0.5f);
  EXPECT_EQ(r.settings.rolloff, AudioRolloff::Logarithmic);
  AudioSource& shop = *world.find("Shop")->get<AudioSource>();
  EXPECT_FLOAT_EQ(shop.clipLength(), 0.6f);
  run(0.55f);
  EXPECT_TRUE(shop.isPlaying()) << "a muted source plays on in silence";
  run(0.1f);
  EXPECT_FALSE(shop.isPlaying());

  // Buttons and menu code reach the source by operation name.
  const OpDesc* oneShot = shop.type().op("PlayOneShot");
  ASSERT_NE(oneShot, nullptr);
  // The operation is called with the clip name alone; the record shows that it takes the one-shot
  // path and not that of play().
  oneShot->invoke(shop, {Value(std::string("cash"))});
  ASSERT_EQ(recorder.plays().size(), 2u);
  EXPECT_TRUE(recorder.plays()[1].oneShot);
  EXPECT_EQ(recorder.plays()[1].clip, "cash");
}

}  // namespace
}  // namespace sd
