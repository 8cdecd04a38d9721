// Routines are started all the time (strikes, turns, waits): once warm, starting, waiting and ending
// them must not touch the heap.

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

// Its routines cover the waits under test: for seconds, for the next frame, for a condition, for a
// physics step and for another routine.
class Striker : public Component {
 public:
  static void describe(TypeInfo<Striker>&) {}
  bool arrived = false;
  int strikes = 0;

  Routine strike(float windUp) {
    co_await seconds(windUp);
    ++strikes;
    co_await nextFrame();
  }
  Routine approach() {
    co_await waitUntil([this] { return arrived; });
    // Starts a routine from inside a routine and resumes only when that one has ended.
    co_await startRoutine("strike", strike(0.05f));
  }
  // Never ends by itself, so each round has to stop it.
  Routine watch() {
    for (;;) {
      co_await seconds(0.3f);
      co_await physicsStep();
    }
  }
};
SD_REGISTER_COMPONENT(Striker);

long allocationsWhileStartingRoutines(int rounds) {
  World world;
  auto& s = world.createObject("striker").add<Striker>();
  auto round = [&](int i) {
    s.arrived = false;
    s.startRoutine("approach", s.approach());
    s.startRoutine("watch", s.watch());
    world.step(1.f / 60.f);
    s.arrived = true;
    // Six frames make 0.1 s, enough for the wait on arrived to end and the 0.05 s wind-up to pass.
    for (int f = 0; f < 6; ++f) world.step(1.f / 60.f);
    // Odd rounds stop it by name first, so both ways of stopping are counted.
    if (i % 2) s.stopRoutine("watch");
    s.stopAllRoutines();
    world.step(1.f / 60.f);
  };
  for (int i = 0; i < 4; ++i) round(i);  // warm-up: pools and lists reach their size
  test::allocations = 0;
  test::counting = true;
  for (int i = 0; i < rounds; ++i) round(i);
  test::counting = false;
  // Each round strikes once, warm-up included: 50 counted rounds give 54.
  EXPECT_EQ(s.strikes, 4 + rounds) << "the routines really ran";
  return test::allocations.load();
}

TEST(RoutineStarts, AllocateNothingOnceWarm) {
  EXPECT_EQ(allocationsWhileStartingRoutines(50), 0);
}

}  // namespace
}  // namespace sd
