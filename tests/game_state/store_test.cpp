/*
 * Checks the small helpers that read and change whole numbers in the preference store, using a
 * MemoryPrefs made afresh for each case. They cover two ways to read a flag, an addition that
 * cannot wrap round, and writing one value to several keys.
 */
#include "game_state/store.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "game_state/keys.h"

namespace sd {
namespace {

// The two readings agree on 0, 1 and a key never written. For 2 or -1 one says false and the other
// true, so swapping them in a caller changes its result.
TEST(GameStateStore, FlagTestsDifferForValuesOtherThanZeroAndOne) {
  struct Case {
    bool written;
    int value;
    bool exactlyOne, nonZero;
  };
  const Case cases[] = {{false, 0, false, false},
                        {true, 0, false, false},
                        {true, 1, true, true},
                        {true, 2, false, true},
                        {true, -1, false, true}};
  for (const auto& c : cases) {
    MemoryPrefs p;
    if (c.written) p.set(keys::Easy, c.value);
    EXPECT_EQ(game_state::isExactlyOne(p, keys::Easy), c.exactlyOne) << c.value;
    EXPECT_EQ(game_state::isNonZero(p, keys::Easy), c.nonZero) << c.value;
  }
}

// Both ends are clamped: max - 10 plus 1000 stays at max instead of turning negative. Starting
// from max, -1 still works as usual, so the limit does not stick.
TEST(GameStateStore, AddSaturatesAtTheEndsOfTheRange) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t start, delta, result;
  };
  const Case cases[] = {
      {250, 1000, 1250}, {0, -100, -100}, {max - 10, 1000, max}, {min + 5, -100, min}, {max, -1, max - 1}};
  for (const auto& c : cases) {
    MemoryPrefs p;
    p.set(keys::Gold, c.start);
    game_state::add(p, keys::Gold, c.delta);
    EXPECT_EQ(p.get(keys::Gold), c.result) << c.start << " + " << c.delta;
  }
}

TEST(GameStateStore, SetAllWritesEveryKeyNamed) {
  MemoryPrefs p;
  game_state::setAll(p, {keys::Easy1, keys::Robot1, keys::Granny1, keys::Alien1}, 1);
  // Exactly four entries: no other key was created along the way.
  EXPECT_EQ(p.size(), 4u);
  for (const char* k : {"Easy1", "Robot1", "Granny1", "Alien1"}) EXPECT_EQ(p.get(k), 1) << k;
  EXPECT_EQ(p.get(keys::Easy), 0);  // never written reads 0
}

}  // namespace
}  // namespace sd
