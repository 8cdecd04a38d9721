/*
 * Covers the track chooser, the objects that survive scene loads, the quit on returning from the
 * background, and the frame counter. The chooser tests switch four plain objects on and off and
 * read them back as a string of digits. The persistence test reloads scenes that contain the same
 * objects again and checks that the first copies win. The counter tests feed fixed step lengths,
 * so the smoothed values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "front_end/appquit.h"
#include "front_end/fps.h"
#include "front_end/menu.h"
#include "front_end/music.h"
#include "front_end/select_mus.h"
#include "game_state/keys.h"
#include "menu_test_world.h"

namespace sd {
namespace {

struct TrackChooser : ::testing::Test {
  test::MenuWorld w;
  SelectMus* chooser = nullptr;
  // Position is the stored track number, so index 3 is silence.
  std::vector<SceneObject*> shown;  // tracks 0, 1, 2, then silence
  // No frame runs here, so the chooser has not started when a test begins. A test can store a
  // track first and then either call UpdateTrack or run a frame.
  void SetUp() override {
    auto& o = w.world.createObject("Chooser");
    chooser = &o.add<SelectMus>();
    for (const char* name : {"Track0", "Track1", "Track2", "Silence"})
      shown.push_back(&w.world.createObject(name));
    for (int i = 0; i < 3; ++i)
      chooser->Tracks.push_back(Ref<SceneObject>(shown[static_cast<std::size_t>(i)]));
    chooser->noaudio = Ref<SceneObject>(shown[3]);
  }
  // Which of the four objects is on, as a string like "0100".
  std::string display() const {
    std::string s;
    for (auto* o : shown) s += o->activeSelf() ? '1' : '0';
    return s;
  }
};

// A press adds 1 and goes back to 0 once the result passes 3, so 3 and 7 both lead to 0, while -4
// becomes -3. A number outside 0 to 3 switches nothing, which is why those rows still show "1111".
TEST_F(TrackChooser, CyclesThroughTheTracksAndSilence) {
  struct Case {
    int stored;  // -1: never written
    const char* displayAtStart;
    std::vector<std::pair<int, const char*>> presses;  // stored value and display after each press
  };
  const Case cases[] = {
      {2, "0010", {{3, "0001"}, {0, "1000"}, {1, "0100"}, {2, "0010"}}},
      {-1, "1000", {{1, "0100"}}},
      {7, "1111", {{0, "1000"}, {1, "0100"}}},
      {-4, "1111", {{-3, "1111"}}},
      {3, "0001", {{0, "1000"}}},
  };
  for (const auto& c : cases) {
    // All four are switched on first, so an untouched display reads "1111" and cannot be mistaken
    // for a real choice.
    for (auto* o : shown) o->setActive(true);
    // The rows share one world, and the key still holds the previous row's value. For -1 the row
    // therefore stores 0, the track it expects to begin with.
    if (c.stored == -1)
      w.world.prefs().set(keys::MusicTrack, 0);
    else
      w.world.prefs().set(keys::MusicTrack, c.stored);
    chooser->UpdateTrack();
    EXPECT_EQ(display(), c.displayAtStart) << "stored " << c.stored;
    for (const auto& [value, after] : c.presses) {
      test::callOp(*chooser, "SelectTrack");
      EXPECT_EQ(w.world.prefs().get(keys::MusicTrack), value) << "from " << c.stored;
      EXPECT_EQ(display(), after) << "from " << c.stored;
    }
  }
}

TEST_F(TrackChooser, ShowsTheStoredTrackWhenTheSceneStarts) {
  w.world.prefs().set(keys::MusicTrack, 1);
  // The chooser's own start must apply the stored track; nothing here calls UpdateTrack.
  w.frame();
  EXPECT_EQ(display(), "0100");
}

// --- objects that survive scene loads
// --------------------------------------------------------------------------

TEST(PersistentObjects, OnlyTheFirstCopyOfEachSurvivesSceneLoads) {
  test::MenuWorld w;
  // Both scenes get the same text, so each load brings in another copy of the music and quit
  // objects.
  const std::string scene = R"({"objects":[
      {"name":"music","components":[{"type":"Music"},
        {"type":"AudioSource","clip":"menu_music","loop":true,"playOnAwake":true}]},
      {"name":"quit","components":[{"type":"appquit"}]},
      {"name":"Menu","components":[{"type":"Menu"}]}]})";
  w.content.scene("Main", scene);
  w.content.scene("Menuselect", scene);
  // The world was already opened on an empty "Main", so the scene has to be loaded again to pick
  // up the new text.
  ASSERT_TRUE(w.world.loadSceneNow("Main"));
  w.frame();
  SceneObject* first = w.world.find("music");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(w.world.keptAcrossLoads(*first));
  for (const char* next : {"Menuselect", "Main", "Menuselect"}) {
    w.world.loadScene(next);
    // This single frame has to carry out the load and also remove the new copies, because the
    // counts are taken right after it.
    w.frame();
    EXPECT_EQ(w.world.find("music"), first) << next;
    int musics = 0, quits = 0;
    // Counts components on the root objects, so a second copy is found even though the lookup by
    // name returns a single object.
    w.world.forEachRoot([&](SceneObject& root) {
      musics += root.get<Music>() ? 1 : 0;
      quits += root.get<appquit>() ? 1 : 0;
    });
    EXPECT_EQ(musics, 1) << next;
    EXPECT_EQ(quits, 1) << next;
    // The menu found the survivor, not the copy that was on its way out.
    EXPECT_EQ(w.world.findComponent<Menu>()->music.get(), first) << next;
    // The first music carries on: neither the copy nor the menu start plays it again from the top.
    int musicPlays = 0;
    // The recorder keeps plays from earlier loads too, so a total of 1 means that the clip was
    // started once, in the first scene.
    for (const auto& play : w.world.service<AudioService>()->recorder()->plays())
      musicPlays += play.clip == "menu_music" ? 1 : 0;
    EXPECT_EQ(musicPlays, 1) << next;
  }
}

TEST(PersistentObjects, BackgroundAndBackEndsTheGameButAResumeAloneDoesNot) {
  test::MenuWorld w;
  auto& o = w.world.createObject("quit");
  o.add<appquit>();
  w.frame();
  // A resume with no pause before it must not count as coming back. Quitting takes the pair, a
  // pause followed by a resume.
  w.world.applicationPause(false);
  w.frame();
  EXPECT_FALSE(w.world.quitRequested());
  w.world.applicationPause(true);
  w.world.applicationPause(false);
  w.frame();
  EXPECT_TRUE(w.world.quitRequested());
}

// --- frame counter
// ------------------------------------------------------------------------------------------

TEST(FrameCounter, SmoothsTheFrameTimeAndFormatsIt) {
  test::MenuWorld w;
  auto& counter = w.world.createObject("fps").add<fps>();
  w.world.step(0.02f);
  EXPECT_FLOAT_EQ(counter.deltaTime, 0.002f);  // a tenth of the way from 0
  // Each step closes a tenth of the gap to the real frame time. After 400 more steps what remains
  // of the first 0.02 is far below the tolerance.
  for (int i = 0; i < 400; ++i) w.world.step(0.02f);
  EXPECT_NEAR(counter.deltaTime, 0.02f, 1e-6f);
  // One label after 401 steps shows that labels do not pile up from frame to frame. The assertion
  // also guards the access to label 0.
  ASSERT_EQ(w.world.ui().labelCount(), 1u);
  const GuiLabel& label = w.world.ui().labelAt(0);
  EXPECT_EQ(label.text, "20.0 ms (50 fps)");
  EXPECT_EQ(label.w, 1280.f);
  // The fractions are dropped: 14.4 becomes 14, and 28.8 becomes a font size of 28.
  EXPECT_EQ(label.h, 14.f);       // 2·720 / 100
  EXPECT_EQ(label.fontSize, 28);  // 2·720 / 50
  EXPECT_EQ(label.anchor, TextAnchor::UpperLeft);
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));

  // The rate is 1 divided by the seconds: 1 / 0.4 = 2.5 shows as 3 and 1 / 0.08 = 12.5 as 13,
  // where rounding to even would give 2 and 12. Zero seconds must give the word Infinity.
  const std::pair<float, const char*> formats[] = {{0.0166667f, "16.7 ms (60 fps)"},
                                                   {0.1f, "100.0 ms (10 fps)"},
                                                   {0.002f, "2.0 ms (500 fps)"},
                                                   {0.f, "0.0 ms (Infinity fps)"},
                                                   // halves round away from zero, not to even
                                                   {0.4f, "400.0 ms (3 fps)"},
                                                   {0.08f, "80.0 ms (13 fps)"}};
  std::string text;
  for (const auto& [seconds, shown] : formats) {
    // The same string is passed each time, so a call has to replace the old text and not add to
    // it.
    fps::formatCounter(text, seconds);
    EXPECT_EQ(text, shown);
  }
}

TEST(FrameCounter, FollowsTheScaledFrameTime) {
  test::MenuWorld w;
  auto& counter = w.world.createObject("fps").add<fps>();
  // At half speed a step of 0.02 s counts as 0.01 s, so the counter settles there and would show
  // 100 fps instead of 50.
  w.world.time().setTimeScale(0.5f);
  for (int i = 0; i < 400; ++i) w.world.step(0.02f);
  EXPECT_NEAR(counter.deltaTime, 0.01f, 1e-6f);
}

}  // namespace
}  // namespace sd
