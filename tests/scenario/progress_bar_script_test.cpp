/*
 * Covers the two uses of ProgressBarScript: AddValue, which destroys the slender figure when the
 * bar is full, and AddValuekid, which kills the kid and then shows the lose panel. BarScene builds
 * the bar and, on request, the figure; KidScene adds a kid with health and a death clip. The tests
 * also follow the shared Instance and the routine that hides and shows the figure over time.
 */
#include "scenario/progress_bar_script.h"

#include <gtest/gtest.h>

#include "damage/character_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"

namespace sd {
namespace {

constexpr float kFrame = 0.05f;

struct BarScene {
  World world;
  SceneObject* lose = nullptr;
  SceneObject* slender = nullptr;
  ProgressBarScript* bar = nullptr;

  explicit BarScene(bool withSlender) {
    lose = &world.createObject("Lose");
    lose->setActive(false);
    if (withSlender) {
      slender = &world.createObject("Slender");
      slender->setTag("Slender");
      slender->placement().setPosition({12.f, 0.f, -7.f});
    }
    SceneObject& o = world.createObject("Bar");
    auto& image = o.add<UiImage>();
    image.filled = true;
    image.fillAmount = 0.7f;  // whatever the scene was saved with: enabling empties it
    // Switched off before the script is added, so its references are set by the time the object is
    // enabled and the figure's routine starts.
    o.setActive(false);
    bar = &o.add<ProgressBarScript>();
    bar->lose = lose;
    if (slender) bar->slender = slender;
    o.setActive(true);
  }
  float fill() const { return bar->object().get<UiImage>()->fillAmount; }
  void run(float seconds) {
    // Turns seconds into whole frames. The added 0.5 rounds to the nearest count, so 1.4 / 0.05
    // gives 28 frames even if the division lands just below 28.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.step(kFrame);
  }
};

TEST(ProgressBar, EnablingMakesItTheSharedBarAndEmptiesIt) {
  BarScene s(false);
  EXPECT_EQ(ProgressBarScript::Instance.get(), s.bar);
  EXPECT_FLOAT_EQ(s.fill(), 0.f);
  EXPECT_FLOAT_EQ(s.bar->maxWidth, 1.f);
  SceneObject& second = s.world.createObject("OtherBar");
  second.add<UiImage>().filled = true;
  auto& other = second.add<ProgressBarScript>();
  EXPECT_EQ(ProgressBarScript::Instance.get(), &other) << "the last bar enabled is the shared one";
  // The step after destroy lets the removal take effect before Instance is read. The first bar is
  // still alive, yet it does not become the shared one again.
  s.world.destroy(second);
  s.world.step(kFrame);
  EXPECT_TRUE(ProgressBarScript::Instance.empty()) << "a destroyed bar is not reachable any more";
}

TEST(ProgressBar, UpdateDisplayStopsAtAFullBarButNotBelowEmpty) {
  BarScene s(false);
  // The cases pin down an uneven clamp: 1.7 is cut to 1, while -0.5 passes through unchanged.
  struct Case {
    float x, fill;
  } cases[] = {{0.25f, 0.25f}, {1.f, 1.f}, {1.7f, 1.f}, {-0.5f, -0.5f}, {0.f, 0.f}};
  for (const Case& c : cases) {
    s.bar->UpdateDisplay(c.x);
    EXPECT_FLOAT_EQ(s.fill(), c.fill) << c.x;
  }
  s.bar->UpdateDisplay(0.6f);
  s.bar->ResetBar();
  EXPECT_FLOAT_EQ(s.fill(), 0.f);
}

TEST(ProgressBar, TheSlenderBarFullDestroysTheFigureAtOnceAndWritesTheKey) {
  BarScene s(true);
  // A Ref turns empty once its object is gone, so it can be asked after the destruction, when the
  // raw pointer in the scene would dangle.
  Ref<SceneObject> figure(s.slender);
  s.bar->AddValue(0.6f);
  EXPECT_FLOAT_EQ(s.fill(), 0.6f);
  EXPECT_EQ(s.world.prefs().get(keys::Slender), 0);
  s.bar->AddValue(0.6f);  // overshoots
  EXPECT_FLOAT_EQ(s.fill(), 1.f);
  EXPECT_EQ(s.world.prefs().get(keys::Slender), 1);
  s.world.step(kFrame);
  EXPECT_TRUE(figure.empty());
  s.bar->AddValue(0.1f);  // more shots at a full bar change nothing and break nothing
  // Long enough for at least two waits of the figure's routine, 19 s being the longest, so a
  // routine still touching the destroyed figure would have its chance to show.
  s.run(40.f);
  EXPECT_EQ(s.world.prefs().get(keys::Slender), 1);
}

TEST(ProgressBar, SlenderStaysThenVanishesForAsLongThenShowsAtTheOriginAndKeepsAlternating) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    BarScene s(true);
    // Reseeding alone is too late for the constructor's activation, which has already drawn a
    // wait, so the bar is switched off and on to draw again.
    s.world.random().reseed(seed);
    s.bar->object().setActive(false);
    s.bar->object().setActive(true);  // the routine draws its first wait with this seed
    // Record when the figure is shown and hidden over two minutes.
    std::vector<std::pair<float, bool>> changes;
    bool shown = true;
    for (int i = 0; i < static_cast<int>(120.f / kFrame); ++i) {
      s.world.step(kFrame);
      if (s.slender->activeSelf() != shown) {
        shown = s.slender->activeSelf();
        // Nothing has stepped the world before the loop, so the first recorded time is also the
        // length of the first visible phase.
        changes.emplace_back(static_cast<float>(s.world.time().time()), shown);
        if (!shown) {
          EXPECT_EQ(s.slender->placement().position(), glm::vec3(0.f));
        }
      }
    }
    ASSERT_GE(changes.size(), 4u) << seed;
    EXPECT_FALSE(changes[0].second);
    // The waits lie between 10 and 19 s; the extra frames absorb the rounding to 0.05 s steps.
    EXPECT_GE(changes[0].first, 10.f - kFrame) << seed;
    EXPECT_LE(changes[0].first, 19.f + 2 * kFrame) << seed;
    // The first hidden phase lasts as long as the first visible one.
    EXPECT_NEAR(changes[1].first - changes[0].first, changes[0].first, 2 * kFrame) << seed;
    // Starts at 1 because a phase is the gap between two neighbouring changes; one still running
    // at the end of the two minutes is not measured.
    for (std::size_t i = 1; i < changes.size(); ++i) {
      const float phase = changes[i].first - changes[i - 1].first;
      EXPECT_GE(phase, 10.f - kFrame) << seed;
      EXPECT_LE(phase, 19.f + 3 * kFrame) << seed;
    }
  }
}

TEST(ProgressBar, WithoutAFigureTheSlenderRoutineEndsAtOnce) {
  BarScene s(false);
  EXPECT_FALSE(s.bar->routineRunning("slenderappear"));
}

// The AI gets its health and animation references by hand, and the closing step gives the new
// components a frame before a test hits them.
struct KidScene : BarScene {
  SceneObject* kid = nullptr;
  CharacterDamage* health = nullptr;
  AI* brain = nullptr;
  KidScene() : BarScene(false) {
    kid = &world.createObject("Kid");
    kid->setTag("kid1");
    auto& animation = kid->add<AnimationPlayer>();
    animation.addClip("die", 1.f, WrapMode::Once);
    brain = &kid->add<AI>();
    health = &kid->add<CharacterDamage>();
    brain->CharacterDamageComponent = health;
    brain->AnimationComponent = &animation;
    world.step(kFrame);
  }
};

TEST(ProgressBar, TenHitsOnTheKidFillTheBarAtTheTenthAndTheLosePanelShowsHalfASecondAndASecondLater) {
  KidScene s;
  for (int hit = 1; hit <= 9; ++hit) s.bar->AddValuekid(0.1f);
  // Twice the death delay, so a death started too early by the ninth hit would have shown the
  // panel by now.
  s.run(3.f);
  EXPECT_FALSE(s.lose->activeSelf()) << "nine hits kill no one";
  EXPECT_GT(s.health->hitPoints, 0.f);
  s.bar->AddValuekid(0.1f);
  EXPECT_FLOAT_EQ(s.fill(), 1.f);
  EXPECT_FLOAT_EQ(s.health->hitPoints, 0.f);
  EXPECT_TRUE(s.health->die);
  EXPECT_TRUE(s.kid->get<AnimationPlayer>()->isPlaying("die"));
  // The panel waits for the one-second clip plus half a second: hidden at 1.4 s, shown at 1.6 s.
  s.run(1.4f);
  EXPECT_FALSE(s.lose->activeSelf());
  s.run(0.2f);
  EXPECT_TRUE(s.lose->activeSelf());
}

TEST(ProgressBar, AFullDangerBarWithoutAKidStillLosesTheLevel) {
  BarScene s(false);
  // Sets the fill directly, so one hit is enough: 0.95 + 0.1 passes 1.
  s.bar->UpdateDisplay(0.95f);
  s.bar->AddValuekid(0.1f);
  s.run(2.f);
  EXPECT_TRUE(s.lose->activeSelf());
}

}  // namespace
}  // namespace sd
