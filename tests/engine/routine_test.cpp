/*
 * Exercises coroutines that a component starts and the world resumes as it steps: waits on game
 * time, on the next frame, on a condition or on another routine, and the ways a routine can be
 * stopped. The routines append to a shared text trace, and the tests compare it with the expected
 * entries after a known number of frames. A started routine runs immediately up to its first real
 * wait, so some entries appear before any step. The trace pointer must therefore be set before a
 * routine that writes to it starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

// Writes what its routines do into a shared trace, so order and timing can be compared.
class Ticker : public Component {
 public:
  std::vector<std::string>* trace = nullptr;
  static void describe(TypeInfo<Ticker>&) {}

  // The tag is taken by value so that it lives in the coroutine's frame; a reference to the
  // caller's temporary would dangle after the first wait.
  Routine everySeconds(float s, std::string tag) {
    for (;;) {
      co_await seconds(s);
      // Time is written in rounded hundredths, so a sum of frame times slightly off 0.3 still
      // gives 30.
      trace->push_back(tag + "@" + std::to_string(static_cast<int>(time().time() * 100 + 0.5)));
    }
  }
  Routine child(float s) {
    co_await seconds(s);
    trace->push_back("child done");
  }
  // The inner routine is started under a name on the same component, which lets a test stop it
  // from outside while this one waits for it.
  Routine parent(float s) {
    trace->push_back("parent start");
    co_await startRoutine("child", child(s));
    trace->push_back("parent after child");
  }
  // Each entry is written before the wait, so the first appears at the start and one more follows
  // with each frame.
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      trace->push_back("frame" + std::to_string(i));
      co_await nextFrame();
    }
  }
  // Has to be started under the name "self" for the stop to find it. The stop does not cut the
  // running code short; it takes effect at the next wait.
  Routine stopsItself() {
    trace->push_back("before stop");
    stopRoutine("self");
    co_await nextFrame();
    trace->push_back("after stop (must not run)");
  }
  bool gate = false;
  // Counts how often the condition is evaluated, including the test made when the wait begins.
  int gateTests = 0;
  Routine waitsForGate() {
    trace->push_back("waiting");
    co_await waitUntil([this] {
      ++gateTests;
      return gate;
    });
    trace->push_back("through@" + std::to_string(frame));
  }
  int frame = 0;
  void onFrame() override { ++frame; }

  // A local whose destructor reaches back into the runner, as RAII guards in game routines may.
  struct StopsOnUnwind {
    Ticker* owner;
    const char* victim;
    // A null victim means every routine of the owner is stopped.
    ~StopsOnUnwind() {
      if (victim)
        owner->stopRoutine(victim);
      else
        owner->stopAllRoutines();
    }
  };
  // The loop never ends by itself, so the guard, which lives in the coroutine's frame, is
  // destroyed only when the routine is stopped or its owner goes.
  Routine guarded(const char* victim) {
    StopsOnUnwind guard{this, victim};
    for (;;) co_await nextFrame();
  }
  Routine deactivatesOwner() {
    co_await nextFrame();
    object().setActive(false);
    trace->push_back("still running until suspension");
    co_await nextFrame();
    trace->push_back("resumed after deactivation (must not run)");
  }
};
SD_REGISTER_COMPONENT(Ticker);

struct RoutineFixture : ::testing::Test {
  std::vector<std::string> trace;  // outlives the world, whose teardown still reports hooks
  World world;
  Ticker& make() {
    auto& t = world.createObject("ticker").add<Ticker>();
    t.trace = &trace;
    return t;
  }
  void run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
};

TEST_F(RoutineFixture, SecondsFollowTheTimeScale) {
  struct Case {
    float scale;
    int frames;
    std::vector<std::string> expected;
  };
  // Frames of 0.1 s real time; a 0.3 s wait in game time.
  const std::vector<Case> cases = {
      {1.f, 7, {"tick@30", "tick@60"}},
      {0.5f, 7, {"tick@30"}},
      {0.f, 20, {}},
  };
  // At scale 1, seven frames reach 0.7 s of game time and pass 0.3 and 0.6. At scale 0.5 each
  // frame adds 0.05 s, so they reach 0.35 s and pass 0.3 once. At scale 0 game time stands still
  // and no wait ends.
  for (const Case& c : cases) {
    World w;
    std::vector<std::string> t;
    auto& ticker = w.createObject("t").add<Ticker>();
    ticker.trace = &t;
    w.time().setTimeScale(c.scale);
    ticker.startRoutine("tick", ticker.everySeconds(0.3f, "tick"));
    for (int i = 0; i < c.frames; ++i) w.step(0.1f);
    EXPECT_EQ(t, c.expected) << "time scale " << c.scale;
    EXPECT_NEAR(w.time().unscaledTime(), 0.1 * c.frames, 1e-6)
        << "unscaled time goes on at scale " << c.scale;
  }
}

TEST_F(RoutineFixture, WaitingForAStartedRoutineResumesWhenItEnds) {
  Ticker& t = make();
  t.startRoutine("parent", t.parent(0.25f));
  EXPECT_EQ(trace, std::vector<std::string>{"parent start"})
      << "a started routine runs at once to its first wait";
  // Two frames reach 0.2 s, short of the 0.25 s wait; the third reaches 0.3 s. The child ends
  // there and the parent must go on within that same frame.
  run(2);
  EXPECT_EQ(trace.size(), 1u);
  run(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child done", "parent after child"}));
  EXPECT_FALSE(t.routineRunning("parent"));
}

TEST_F(RoutineFixture, StoppingTheChildByNameReleasesItsWaitingParent) {
  Ticker& t = make();
  t.startRoutine("parent", t.parent(5.f));
  run(1);
  // Only about 0.1 s of the child's 5 s have passed. The parent must resume although the child
  // never wrote its own entry.
  t.stopRoutine("child");
  run(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "parent after child"}));
}

TEST_F(RoutineFixture, StopByNameLeavesOthersRunning) {
  Ticker& t = make();
  t.startRoutine("a", t.everySeconds(0.1f, "a"));
  t.startRoutine("b", t.everySeconds(0.1f, "b"));
  run(1);
  t.stopRoutine("a");
  run(2);
  EXPECT_TRUE(t.routineRunning("b"));
  EXPECT_FALSE(t.routineRunning("a"));
  EXPECT_EQ(trace, (std::vector<std::string>{"a@10", "b@10", "b@20", "b@30"}));
  t.stopAllRoutines();
  run(2);
  EXPECT_EQ(trace.size(), 4u);
}

TEST_F(RoutineFixture, NextFrameRunsOncePerFrameEvenWhenPaused) {
  Ticker& t = make();
  world.time().setTimeScale(0.f);
  t.startRoutine(t.frames(3));
  run(1);
  // One entry comes from the start and one from the single step: waiting for a frame does not
  // depend on game time, which is stopped here.
  EXPECT_EQ(trace, (std::vector<std::string>{"frame0", "frame1"}));
}

TEST_F(RoutineFixture, ARoutineThatStopsItselfFinishesItsStepAndNeverResumes) {
  Ticker& t = make();
  t.startRoutine("self", t.stopsItself());
  run(3);
  EXPECT_EQ(trace, std::vector<std::string>{"before stop"});
}

TEST_F(RoutineFixture, DeactivationEndsRoutinesAndInactiveObjectsStartNone) {
  Ticker& t = make();
  t.startRoutine(t.deactivatesOwner());
  run(3);
  EXPECT_EQ(trace, std::vector<std::string>{"still running until suspension"});
  EXPECT_FALSE(t.startRoutine(t.frames(1)).running()) << "a routine of an inactive object does not run";
  // Activating the object again must not revive the ended routine or run the refused one, so the
  // trace keeps its single entry.
  t.object().setActive(true);
  run(1);
  EXPECT_EQ(trace.size(), 1u);
}

TEST_F(RoutineFixture, DestroyingTheOwnerWhileRoutinesWaitIsClean) {
  // Run under the sanitizer build: frames suspended on seconds, a frame, a child and a sibling die with
  // their owner without being resumed.
  Ticker& a = make();
  Ticker& b = make();
  a.startRoutine("tick", a.everySeconds(0.2f, "a"));
  a.startRoutine(a.frames(100));
  a.startRoutine("parent", a.parent(10.f));
  a.startRoutine("gate", a.waitsForGate());
  // This has the same name as the routine started inside the other component's parent, but belongs
  // to a different owner.
  RoutineHandle sibling = b.startRoutine("child", b.child(10.f));
  EXPECT_TRUE(sibling.running());
  run(1);
  a.object().destroy();
  b.object().destroy();
  run(1);  // destruction happens at the end of this frame
  // The count is taken after the destruction, so any later entry would come from a routine that
  // outlived its owner.
  const std::size_t before = trace.size();
  run(5);
  EXPECT_EQ(trace.size(), before);
  EXPECT_FALSE(sibling.running());
  EXPECT_EQ(world.routines().waitingCount(), 0u);
}

TEST_F(RoutineFixture, WaitUntilIsTestedOnceAFrameAndResumesInThePassItHolds) {
  struct Case {
    const char* what;
    bool openAtStart;
    float timeScale;
    int openAfterFrames;  // frames stepped before the gate opens
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"already open: no wait at all", true, 1.f, 0, {"waiting", "through@0"}},
      {"opens after 3 frames", false, 1.f, 3, {"waiting", "through@4"}},
      {"a pause does not hold a condition", false, 0.f, 2, {"waiting", "through@3"}},
  };
  for (const Case& c : cases) {
    World w;
    std::vector<std::string> t;
    auto& ticker = w.createObject("t").add<Ticker>();
    ticker.trace = &t;
    ticker.gate = c.openAtStart;
    w.time().setTimeScale(c.timeScale);
    w.step(0.1f);  // started components count frames from here
    // The warm-up step may already have counted a frame; starting again from zero makes the
    // recorded numbers relative to the start of the routine.
    ticker.frame = 0;
    ticker.startRoutine("gate", ticker.waitsForGate());
    for (int i = 0; i < c.openAfterFrames; ++i) w.step(0.1f);
    const int testsWhileClosed = ticker.gateTests;
    // After three closed frames the counter stands at 3. The next step raises it to 4 before the
    // condition is tested, hence "through@4". With the gate open from the start, the routine
    // passes inside the start call and records 0.
    ticker.gate = true;
    for (int i = 0; i < 3; ++i) w.step(0.1f);
    EXPECT_EQ(t, c.expected) << c.what;
    if (!c.openAtStart) {
      // With three closed frames that makes four tests: one at the start and three while stepping.
      EXPECT_EQ(testsWhileClosed, 1 + c.openAfterFrames) << c.what << ": one test when awaited, one a frame";
    }
    EXPECT_FALSE(ticker.routineRunning("gate")) << c.what;
  }
}

TEST_F(RoutineFixture, AStoppedConditionWaitIsNeverTestedAgain) {
  Ticker& t = make();
  t.startRoutine("gate", t.waitsForGate());
  run(2);
  t.stopRoutine("gate");
  // The gate opens only after the stop, so a wait left registered would both raise this count and
  // let the routine through.
  const int tests = t.gateTests;
  t.gate = true;
  run(3);
  EXPECT_EQ(t.gateTests, tests);
  EXPECT_EQ(trace, std::vector<std::string>{"waiting"});
}

TEST_F(RoutineFixture, StopByNameMatchesTheTextAndStopsEveryRoutineOfThatName) {
  Ticker& t = make();
  for (int i = 0; i < 50; ++i) {
    t.startRoutine("strike", t.everySeconds(10.f, "strike"));
    t.startRoutine("turn", t.everySeconds(10.f, "turn"));
  }
  t.startRoutine(t.everySeconds(10.f, "unnamed"));
  // Fifty of each name and one unnamed make 101; stopping one name removes fifty and leaves 51.
  EXPECT_EQ(t.routineRunner().count(), 101u);
  const std::string sameTextElsewhere = std::string("str") + "ike";  // another pointer, the same name
  EXPECT_TRUE(t.routineRunning(sameTextElsewhere));
  t.stopRoutine(sameTextElsewhere);
  EXPECT_FALSE(t.routineRunning("strike"));
  EXPECT_TRUE(t.routineRunning("turn"));
  EXPECT_EQ(t.routineRunner().count(), 51u);
  t.stopRoutine("");
  EXPECT_EQ(t.routineRunner().count(), 51u) << "an empty name stops nothing, not the unnamed routine";
  t.stopRoutine("tur");
  EXPECT_EQ(t.routineRunner().count(), 51u) << "a prefix is not the name";
}

TEST_F(RoutineFixture, FrameDestructorsThatStopOtherRoutinesDuringAStopAreClean) {
  // Run under the sanitizer build: the walk that stops routines must survive frames whose destructors
  // stop routines of the same component (one already dying, one still running, or all of them).
  Ticker& t = make();
  t.startRoutine("a", t.guarded("b"));
  t.startRoutine("b", t.guarded("a"));
  t.startRoutine("c", t.guarded(nullptr));
  t.startRoutine("d", t.frames(100));
  run(1);
  // Destroying this frame runs its guard, which stops "b", whose own guard then asks to stop "a"
  // again while it is still being destroyed.
  t.stopRoutine("a");
  EXPECT_FALSE(t.routineRunning("a"));
  EXPECT_FALSE(t.routineRunning("b")) << "a's guard stopped b";
  EXPECT_TRUE(t.routineRunning("c"));
  // This guard stops everything while its own routine is dying, so it takes "d" along and meets
  // itself in the walk.
  t.stopRoutine("c");
  EXPECT_EQ(t.routineRunner().count(), 0u) << "c's guard stopped everything else";
  EXPECT_EQ(world.routines().waitingCount(), 0u);
  // Stepping on afterwards would reach any wait that still pointed at a destroyed frame.
  run(2);
}

}  // namespace
}  // namespace sd
