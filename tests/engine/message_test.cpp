/*
 * Checks which components receive a message sent by name or by MessageId, and in what order. Two
 * small receiver components register their methods as operations in describe and append
 * "object.method" to a shared trace, which the tests compare with the expected list. The fixture
 * builds a chain of cabinet, drawer and knob, and points gTrace at its own trace for the length of
 * each test. The last test needs no world and looks only at how names map to ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/message_id.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

// The world's components have no link to the fixture, so they find the trace through this pointer.
// They use it without a null check: messages may only be sent to them between SetUp and TearDown.
std::vector<std::string>* gTrace = nullptr;

// A door-like receiver of the use action, and a trap that only knows the second message.
class UseReceiver : public Component {
 public:
  // When set, PickUpItem disables the component that follows this one on the same object, while
  // the send is still under way.
  bool disablesNextSibling = false;
  static void describe(TypeInfo<UseReceiver>& t) {
    t.op("PickUpItem", &UseReceiver::PickUpItem).op("Hit", &UseReceiver::Hit);
  }
  void PickUpItem() {
    gTrace->push_back(object().name() + ".PickUpItem");
    if (!disablesNextSibling) return;
    const auto& list = object().components();
    // Stopping one short of the end means a receiver that is last in the list has no sibling to
    // disable and changes nothing.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
      if (list[i].get() == this) list[i + 1]->setEnabled(false);
  }
  void Hit(float) { gTrace->push_back(object().name() + ".Hit"); }  // takes an argument: no message
};
SD_REGISTER_COMPONENT(UseReceiver);

class TrapReceiver : public Component {
 public:
  static void describe(TypeInfo<TrapReceiver>& t) {
    t.op("ActivateObject", &TrapReceiver::ActivateObject).op("PickUpItem", &TrapReceiver::PickUpItem);
  }
  void ActivateObject() { gTrace->push_back(object().name() + ".ActivateObject"); }
  // Shares its name with UseReceiver's operation, so one message reaches both on the drawer. The
  // extra "trap" tells them apart in the trace.
  void PickUpItem() { gTrace->push_back(object().name() + ".trap.PickUpItem"); }
};
SD_REGISTER_COMPONENT(TrapReceiver);

struct MessageFixture : ::testing::Test {
  std::vector<std::string> trace;
  World world;
  SceneObject* cabinet = nullptr;
  SceneObject* drawer = nullptr;
  SceneObject* knob = nullptr;
  void SetUp() override {
    gTrace = &trace;
    cabinet = &world.createObject("cabinet");
    // The knob gets no receiver, so whatever answers a message sent from it must be a parent. On
    // the drawer the order of adding matters: the cases expect UseReceiver before TrapReceiver.
    cabinet->add<UseReceiver>();
    drawer = &world.createObject("drawer", cabinet);
    drawer->add<UseReceiver>();
    drawer->add<TrapReceiver>();
    knob = &world.createObject("knob", drawer);
    world.step(0.02f);
  }
  void TearDown() override { gTrace = nullptr; }
};

TEST_F(MessageFixture, MessagesReachEnabledComponentsOfTheObjectAndOnRequestItsParents) {
  struct Case {
    const char* what;
    SceneObject* MessageFixture::*target;
    bool upwards;
    const char* message;
    // True when at least one component took the message, which is what both send calls return.
    bool received;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"own components, in order",
       &MessageFixture::drawer,
       false,
       "PickUpItem",
       true,
       {"drawer.PickUpItem", "drawer.trap.PickUpItem"}},
      {"parents do not hear a plain send", &MessageFixture::knob, false, "PickUpItem", false, {}},
      {"upwards: the object, then each parent",
       &MessageFixture::knob,
       true,
       "PickUpItem",
       true,
       {"drawer.PickUpItem", "drawer.trap.PickUpItem", "cabinet.PickUpItem"}},
      {"only the components that have it",
       &MessageFixture::knob,
       true,
       "ActivateObject",
       true,
       {"drawer.ActivateObject"}},
      {"an operation with arguments is no message", &MessageFixture::drawer, true, "Hit", false, {}},
      {"an unknown name reaches nobody", &MessageFixture::drawer, true, "PickUpItems", false, {}},
  };
  for (const Case& c : cases) {
    trace.clear();
    SceneObject& target = *(this->*c.target);
    const bool received = c.upwards ? target.sendMessageUpwards(c.message) : target.sendMessage(c.message);
    EXPECT_EQ(received, c.received) << c.what;
    EXPECT_EQ(trace, c.expected) << c.what;
    // The second send must fill the trace by itself; leftovers from the first would double every
    // expected entry.
    trace.clear();
    const MessageId id(c.message);  // the resolved form behaves the same
    EXPECT_EQ(c.upwards ? target.sendMessageUpwards(id) : target.sendMessage(id), c.received) << c.what;
    EXPECT_EQ(trace, c.expected) << c.what << " (by id)";
  }
}

TEST_F(MessageFixture, DisabledComponentsAreSkippedEvenWhenAReceiverDisablesThemMidSend) {
  drawer->get<TrapReceiver>()->setEnabled(false);
  EXPECT_TRUE(knob->sendMessageUpwards("PickUpItem"));
  EXPECT_EQ(trace, (std::vector<std::string>{"drawer.PickUpItem", "cabinet.PickUpItem"}));
  EXPECT_FALSE(knob->sendMessageUpwards("ActivateObject")) << "the only receiver is disabled";

  drawer->get<TrapReceiver>()->setEnabled(true);
  // The trap is enabled when the send starts and disabled by the receiver before it. It stays
  // silent only if the enabled state is checked just before each call, not once for the whole list
  // up front.
  drawer->get<UseReceiver>()->disablesNextSibling = true;
  trace.clear();
  drawer->sendMessage("PickUpItem");
  EXPECT_EQ(trace, std::vector<std::string>{"drawer.PickUpItem"});
}

TEST(MessageIds, OneNumberPerNameWhoeverAsksFirst) {
  // A name gets a valid id even though no type here registers such an operation, and asking again
  // gives the same one. Only a default-made id counts as false.
  const MessageId before("SomeOperationNoTypeHasYet");
  EXPECT_TRUE(before);
  EXPECT_EQ(before, MessageId("SomeOperationNoTypeHasYet"));
  EXPECT_NE(MessageId("PickUpItem"), MessageId("ActivateObject"));
  EXPECT_FALSE(MessageId());
}

}  // namespace
}  // namespace sd
