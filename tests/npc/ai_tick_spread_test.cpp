// NPCs placed together must not look around together: each sight test is a cast, and a crowd that
// ticks on one frame makes that frame as dear as all the others put together.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

constexpr int kTickFrames = 18;  // 0.3 s at 60 frames a second

// Hostile guards in a row with the player behind them: every tick each one picks the player, casts its
// sight towards it and finds it behind, so it stays put and casts once a tick, nothing else.
std::vector<AI*> placeGuards(NpcYard& yard, int count) {
  std::vector<AI*> guards;
  for (int i = 0; i < count; ++i)
    guards.push_back(
        &yard.npc("Guard" + std::to_string(i), {-17.5f + static_cast<float>(i), 0, 0}, [](AI& a) {
          a.factionNum = 2;
          a.standWatch = true;
        }));
  return guards;
}

// Physics queries of each of `frames` frames.
std::vector<int> queriesPerFrame(NpcYard& yard, int frames) {
  std::vector<int> counts;
  for (int i = 0; i < frames; ++i) {
    const auto before = yard.physics.queryCount();
    yard.world.step(NpcYard::kFrame);
    counts.push_back(static_cast<int>(yard.physics.queryCount() - before));
  }
  return counts;
}

TEST(AITickSpread, GuardsPlacedInOneFrameLookAroundOnDifferentFramesOncePerTick) {
  struct Case {
    int guards;
    int mostInOneFrame;  // an even share of the tick's 18 frames, with one to spare
  } cases[] = {{1, 1}, {18, 2}, {36, 3}};
  for (const Case& c : cases) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -10});
    placeGuards(yard, c.guards);
    yard.run(2.f);  // past the second of blind senses after placement
    const std::vector<int> counts = queriesPerFrame(yard, 4 * kTickFrames);
    int total = 0;
    for (int n : counts) total += n;
    EXPECT_EQ(total, 4 * c.guards) << c.guards << " guards: one sight cast each per tick";
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()), c.mostInOneFrame) << c.guards << " guards";
    // The pattern repeats tick after tick: every guard keeps its own frame.
    for (int i = kTickFrames; i < static_cast<int>(counts.size()); ++i)
      EXPECT_EQ(counts[i], counts[i - kTickFrames]) << c.guards << " guards, frame " << i;
  }
}

TEST(AITickSpread, AGuardPlacedAloneKeepsTheWholeTickAndGuardsPlacedLaterKeepTheirOwn) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -10});
  placeGuards(yard, 1);
  // Five frames later a second guard comes, alone in its frame: its ticks keep that offset.
  yard.run(5 * NpcYard::kFrame);
  yard.npc("Late", {3, 0, 0}, [](AI& a) {
    a.factionNum = 2;
    a.standWatch = true;
  });
  yard.run(2.f);
  const std::vector<int> counts = queriesPerFrame(yard, 2 * kTickFrames);
  std::vector<int> castFrames;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i)
    if (counts[i] > 0) castFrames.push_back(i);
  ASSERT_EQ(castFrames.size(), 4u);
  EXPECT_EQ(castFrames[1] - castFrames[0], 5);
  EXPECT_EQ(castFrames[2] - castFrames[0], kTickFrames);
  EXPECT_EQ(castFrames[3] - castFrames[1], kTickFrames);
}

}  // namespace
}  // namespace sd
