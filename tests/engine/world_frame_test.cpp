/*
 * Steps a world by hand and checks when component hooks run, when objects start, vanish and can be
 * found, and how the clock scales. A recording component appends "label.hook" strings to a vector
 * owned by the fixture, so a test acts, steps and compares the whole list in order. Lists are
 * often cleared after setup so that the comparison covers just the action under test. A time scale
 * of zero keeps physics entries out of the expected lists.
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

// Records each hook it gets, tagged with its own name.
class Recorder : public Component {
 public:
  static void describe(TypeInfo<Recorder>& t) {
    t.field("label", &Recorder::label).op("Ping", &Recorder::Ping);
  }
  std::string label;
  // Not owned. While it is null, hooks go unrecorded, which lets a test add a silent neighbour.
  std::vector<std::string>* trace = nullptr;
  bool destroyInFrame = false;
  bool spawnInFrame = false;

  void note(const char* hook) {
    if (trace) trace->push_back(label + "." + hook);
  }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onStart() override { note("start"); }
  void onFrame() override {
    note("frame");
    if (destroyInFrame) object().destroy();
    if (spawnInFrame) {
      // One spawn per request: left set, the second step of the test would create another object.
      spawnInFrame = false;
      // The new object is already active, so its create and enable run before label and trace are
      // set and leave no entry. Its first recorded hook is start.
      auto& r = world().createObject("spawned").add<Recorder>();
      r.label = "spawned";
      r.trace = trace;
    }
  }
  void onLateFrame() override { note("late"); }
  void onPhysicsStep() override { note("physics"); }
  void onDestroy() override { note("destroy"); }
  void Ping() { note("ping"); }
  // Waits before it notes, so an entry marks a resumption in a frame and not the call to
  // startRoutine. The loop has no exit of its own.
  Routine tick() {
    for (;;) {
      co_await nextFrame();
      note("routine");
    }
  }
};
SD_REGISTER_COMPONENT(Recorder);

// Members are destroyed in reverse order of declaration, so trace has to stay above world.
struct FrameFixture : ::testing::Test {
  std::vector<std::string> trace;  // outlives the world, whose teardown still reports hooks
  World world;
  Recorder& make(const std::string& label, SceneObject* parent = nullptr) {
    SceneObject& o = world.createObject(label, parent);
    return add(o, label);
  }
  // Leaves the object switched on, whatever its state was before the call.
  Recorder& add(SceneObject& o, const std::string& label) {
    // Attach the trace before the component goes live so its create/enable are seen.
    o.setActive(false);
    Recorder& ref = o.add<Recorder>();
    ref.label = label;
    ref.trace = &trace;
    // Create was held back while the object was off. It runs inside this call, followed by enable,
    // when label and trace are already set.
    o.setActive(true);
    return ref;
  }
};

TEST_F(FrameFixture, HooksRunInTheFrameOrder) {
  Recorder& a = make("a");
  a.startRoutine(a.tick());
  trace.clear();
  // The fixed step equals the frame length, so the frame holds exactly one physics step.
  world.time().setFixedDeltaTime(1.f / 60.f);
  world.step(1.f / 60.f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.physics", "a.frame", "a.routine", "a.late"}));
}

// Create and enable run during activation, without a frame. Start waits for the first frame and is
// missing from the second.
TEST_F(FrameFixture, CreateAndEnableComeBeforeStartAndStartComesOnce) {
  make("a");
  EXPECT_EQ(trace, (std::vector<std::string>{"a.create", "a.enable"}));
  trace.clear();
  world.time().setTimeScale(0.f);  // no physics steps in these frames
  world.step(0.1f);
  world.step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.frame", "a.late", "a.frame", "a.late"}));
}

// Hooks run in phases across objects: both starts, both frames, both lates, and then the disable
// and destroy of the one that asked to go.
TEST_F(FrameFixture, DestructionIsDeferredToTheEndOfTheFrame) {
  world.time().setTimeScale(0.f);
  Recorder& a = make("a");
  make("b");
  Ref<Recorder> ref(a);
  a.destroyInFrame = true;
  trace.clear();
  world.step(0.1f);
  // b still runs its frame after a asked to be destroyed; a's late hook runs too.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "b.start", "a.frame", "b.frame", "a.late", "b.late",
                                             "a.disable", "a.destroy"}));
  EXPECT_FALSE(ref) << "a reference reads empty once its target is destroyed";
  EXPECT_EQ(world.find("a"), nullptr);
}

TEST_F(FrameFixture, ObjectsCreatedDuringAFrameStartOnTheNext) {
  world.time().setTimeScale(0.f);
  Recorder& a = make("a");
  a.spawnInFrame = true;
  world.step(0.1f);
  // Drops the first step, in which a started and spawned the object, so the list shows the second
  // step alone.
  trace.clear();
  world.step(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"spawned.start", "a.frame", "spawned.frame", "a.late",
                                             "spawned.late"}));
}

// A component that cannot start yet (its object is off, or it is disabled) waits through frames in which
// nothing changes, and starts on the first frame after whatever let it start, however that came about.
TEST_F(FrameFixture, AWaitingComponentStartsOnTheFrameAfterItCanWhicheverWayItComesOn) {
  enum class Way { ActivateObject, ActivateParent, EnableComponent, OnAndOffAgain };
  struct Case {
    Way way;
    std::vector<std::string> expected;
  } cases[] = {
      {Way::ActivateObject, {"w.create", "w.enable", "w.start", "w.frame", "w.late", "w.frame", "w.late"}},
      {Way::ActivateParent, {"w.create", "w.enable", "w.start", "w.frame", "w.late", "w.frame", "w.late"}},
      // Created when its object came on, before the frames that pass.
      {Way::EnableComponent, {"w.enable", "w.start", "w.frame", "w.late", "w.frame", "w.late"}},
      {Way::OnAndOffAgain, {"w.create", "w.enable", "w.disable"}},  // never on at a frame's start
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;  // outlives the world, whose teardown still reports hooks
    World w;
    w.time().setTimeScale(0.f);
    SceneObject& parent = w.createObject("parent");
    SceneObject& o = w.createObject("waiting", &parent);
    // Switched off before the component is added, so that create has not run yet when the case
    // begins.
    o.setActive(false);
    Recorder& r = o.add<Recorder>();
    r.label = "w";
    r.trace = &log;
    if (c.way == Way::ActivateParent) {
      // The parent goes off first. In the other order the object would be live for a moment, and
      // its create would run here and be cleared from the log instead of appearing in the expected
      // list.
      parent.setActive(false);
      o.setActive(true);
    }
    if (c.way == Way::EnableComponent) {
      // Disabled before its object comes on, so create runs now but enable does not.
      r.setEnabled(false);
      o.setActive(true);
    }
    // Frames pass, one of them with a neighbour starting: the waiting one stays as it is.
    log.clear();
    w.step(0.1f);
    // This recorder has no trace, so its own start and frames cannot upset the empty-log check.
    w.createObject("other").add<Recorder>();
    w.step(0.1f);
    w.step(0.1f);
    EXPECT_TRUE(log.empty()) << static_cast<int>(c.way);
    switch (c.way) {
      case Way::ActivateObject:
        o.setActive(true);
        break;
      case Way::ActivateParent:
        parent.setActive(true);
        break;
      case Way::EnableComponent:
        r.setEnabled(true);
        break;
      case Way::OnAndOffAgain:
        o.setActive(true);
        // Both switches happen between two frames. Create, enable and disable run at once, but
        // start needs the component to be on when a frame begins.
        o.setActive(false);
        break;
    }
    w.step(0.1f);
    w.step(0.1f);
    EXPECT_EQ(log, c.expected) << static_cast<int>(c.way);
  }
}

// Disabling runs from the child up and enabling from the parent down, so a child's enable hook
// finds its parent already enabled.
TEST_F(FrameFixture, DeactivatingAParentDisablesChildrenAndFindSkipsThem) {
  Recorder& parent = make("parent");
  make("child", &parent.object());
  trace.clear();
  parent.object().setActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"child.disable", "parent.disable"}));
  EXPECT_EQ(world.find("child"), nullptr);
  EXPECT_NE(world.findPath("/parent/child"), nullptr) << "paths find inactive objects";
  trace.clear();
  parent.object().setActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent.enable", "child.enable"}));
}

TEST_F(FrameFixture, ReferencesToReusedSlotsStayEmpty) {
  SceneObject& first = world.createObject("first");
  Ref<SceneObject> stale(first);
  first.destroy();
  // Destruction waits for the end of a frame, so the reference needs this step to become empty.
  world.step(0.1f);
  SceneObject& second = world.createObject("second");  // likely takes the freed slot
  // Holds whether or not the second object took over the slot of the first.
  EXPECT_FALSE(stale);
  EXPECT_TRUE(Ref<SceneObject>(second));
  Ref<Component> none;
  EXPECT_FALSE(none);
}

TEST_F(FrameFixture, LookupsByTagTypeChildAndParent) {
  SceneObject& root = world.createObject("root");
  SceneObject& a = world.createObject("a", &root);
  SceneObject& b = world.createObject("b", &a);
  b.setTag("Player");
  Recorder& r = add(b, "r");
  EXPECT_EQ(world.findWithTag("Player"), &b);
  EXPECT_EQ(root.child(0), &a);
  EXPECT_EQ(root.findChild("a/b"), &b);
  // The search begins at the object itself: the recorder found here sits on b, not on an ancestor.
  EXPECT_EQ(b.getInParent<Recorder>(), &r);
  EXPECT_EQ(root.getInChildren<Recorder>(), &r);
  EXPECT_EQ(world.findComponent<Recorder>(), &r);
  EXPECT_EQ(b.path(), "/root/a/b");
  b.setActive(false);
  EXPECT_EQ(root.getInChildren<Recorder>(), nullptr);
  // The argument true includes inactive objects, so the recorder on the switched-off b is found
  // again.
  EXPECT_EQ(root.getInChildren<Recorder>(true), &r);
}

// The message passes from the nearest ancestor outwards and does not stop at the first one that
// answers. The result is false when nothing on the way has the operation.
TEST_F(FrameFixture, SendMessageUpwardsReachesParents) {
  Recorder& top = make("top");
  Recorder& mid = make("mid", &top.object());
  SceneObject& leaf = world.createObject("leaf", &mid.object());
  trace.clear();
  EXPECT_TRUE(leaf.sendMessageUpwards("Ping"));
  EXPECT_EQ(trace, (std::vector<std::string>{"mid.ping", "top.ping"}));
  EXPECT_FALSE(leaf.sendMessageUpwards("NoSuchOperation"));
}

TEST_F(FrameFixture, PlacementFollowsTheParent) {
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = world.createObject("child", &parent);
  parent.placement().setLocalPosition({10, 0, 0});
  parent.placement().setLocalEulerDegrees({0, 90, 0});
  child.placement().setLocalPosition({0, 0, 1});
  // A turn of 90 degrees about y carries the child's local z of 1 onto world x, so x is 10 + 1 =
  // 11 and z is 0.
  const glm::vec3 p = child.placement().position();
  EXPECT_NEAR(p.x, 11.f, 1e-4);
  EXPECT_NEAR(p.z, 0.f, 1e-4);
  child.setParent(nullptr);
  EXPECT_NEAR(child.placement().localPosition().x, 11.f, 1e-4) << "reparenting keeps the world position";
}

TEST_F(FrameFixture, TimeScaleZeroStopsGameTimeButNotUnscaledTime) {
  world.time().setTimeScale(0.f);
  // Ten steps of 0.1 s add up to 1.0 s of unscaled time, while game time stays at exactly 0.
  for (int i = 0; i < 10; ++i) world.step(0.1f);
  EXPECT_DOUBLE_EQ(world.time().time(), 0.0);
  EXPECT_NEAR(world.time().unscaledTime(), 1.0, 1e-6);
  world.time().setTimeScale(0.5f);
  world.step(0.1f);
  EXPECT_NEAR(world.time().deltaTime(), 0.05f, 1e-6);
}

TEST_F(FrameFixture, PhysicsStepsFollowScaledTime) {
  Recorder& a = make("a");
  world.time().setFixedDeltaTime(0.02f);
  world.step(0.001f);  // start
  trace.clear();
  world.time().setTimeScale(0.5f);
  // Each step gives 0.02 * 0.5 = 0.01 s of game time, so a physics step falls due on every second
  // frame.
  for (int i = 0; i < 10; ++i) world.step(0.02f);  // 0.1 s of game time: five steps
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.physics"), 5);
  (void)a;
}

}  // namespace
}  // namespace sd
