/*
 * Drives the player's use and command actions through simulated key presses and checks whom they
 * reach. UseYard puts the real input and action components on the test yard's player and wires the
 * view to them. The use tests read an NpC's follow flag or the call log that UseProbe writes; the
 * command test reads the order stored in the NPCs. Navigation is baked before NPCs are created.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input.h"
#include "player/input_control.h"
#include "player/player_actions.h"
#include "support/npc_fixture.h"

namespace sd {

// Something the use action can pick up or switch on: it writes what it was sent, in order.
class UseProbe : public Component {
 public:
  // The operations are registered under their names, so a sender can reach them without knowing
  // this type.
  static void describe(TypeInfo<UseProbe>& t) {
    t.op("PickUpItem", &UseProbe::PickUpItem).op("ActivateObject", &UseProbe::ActivateObject);
  }
  void PickUpItem() { log->push_back(object().name() + ":PickUpItem"); }
  void ActivateObject() { log->push_back(object().name() + ":ActivateObject"); }
  // Not owned. The test must set it before the first use, and several probes share one list so
  // that the order between objects is recorded.
  std::vector<std::string>* log = nullptr;
};
SD_REGISTER_COMPONENT(UseProbe);

namespace {

// The NPC yard's player with the real input and the use and command actions; the view looks along +z
// from 1.6 m.
struct UseYard : test::NpcYard {
  // player() comes first because it provides the body that the components are added to. The eye
  // sits 0.6 m above the body's origin, which gives the 1.6 m view height.
  UseYard() {
    player({0, 0, 0});
    playerBody->add<InputControl>();
    actions = &playerBody->add<PlayerActions>();
    SceneObject* eye = playerBody->findChild("Main Camera");
    eye->placement().setLocalPosition({0, 0.6f, 0});
    view = eye->get<CameraControl>();
    actions->CameraControlComponent = view;
  }
  // The second step is a frame without the press, so two calls in a row count as two presses.
  void tap(InputAction a) {
    world.input().tap(a);
    world.step(kFrame);
    world.step(kFrame);
  }
  PlayerActions* actions = nullptr;
  CameraControl* view = nullptr;
};

TEST(UseAction, OrdersAFriendlyNpcThatFollowsOnUseWithinReachOnly) {
  struct Case {
    const char* what;
    float distance;
    int faction;
    bool followOnUse;
    bool brainOn;
    bool follows;  // after one use
  } cases[] = {
      {"friendly, near", 2.f, 1, true, true, true},
      {"friendly, too far", 4.f, 1, true, true, false},
      {"hostile", 2.f, 2, true, true, false},
      {"does not follow on use", 2.f, 1, false, true, false},
      {"brain switched off", 2.f, 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseYard y;
    y.bake();
    AI& npc = y.npc("Friend", {0, 0, c.distance}, [&](AI& ai) {
      ai.factionNum = c.faction;
      ai.followOnUse = c.followOnUse;
    });
    for (int i = 0; i < 40; ++i) y.world.step(test::NpcYard::kFrame);  // orders are half a second apart
    // Switched off only after the waiting frames, so the NPC has been running normally and only
    // its disabled state can refuse the order.
    if (!c.brainOn) npc.setEnabled(false);
    // At 2 m, 10 degrees lowers the aim by 2 * tan(10°) = 0.35 m, to about 1.25 m above the
    // ground.
    y.view->SetView(0.f, 10.f);  // the chest zone sits a little below the eye
    y.tap(InputAction::Use);
    EXPECT_EQ(npc.followPlayer, c.follows);
    if (!c.follows) continue;
    for (int i = 0; i < 40; ++i)
      y.world.step(test::NpcYard::kFrame);  // past the half-second gate between orders
    y.tap(InputAction::Use);
    EXPECT_FALSE(npc.followPlayer) << "a second use tells it to stay";
  }
}

TEST(UseAction, AUsableThingAndItsParentsGetPickUpThenActivate) {
  struct Case {
    const char* tag;
    std::vector<std::string> sent;
  } cases[] = {
      {"Usable", {"Item:PickUpItem", "Holder:PickUpItem", "Item:ActivateObject", "Holder:ActivateObject"}},
      {"Untagged", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    UseYard y;
    std::vector<std::string> sent;
    SceneObject& holder = y.world.createObject("Holder");
    holder.add<UseProbe>().log = &sent;
    // Centred at eye height, so the level view meets it 1.8 m ahead, at its near face.
    SceneObject& item = y.box("Item", {0, 1.6f, 2.f}, {0.4f, 0.4f, 0.4f}, nullptr, 0);
    item.setParent(&holder);
    item.setTag(c.tag);
    item.add<UseProbe>().log = &sent;
    y.world.step(test::NpcYard::kFrame);
    y.tap(InputAction::Use);
    EXPECT_EQ(sent, c.sent);
  }
}

TEST(CommandAction, SendsTheFollowingNpcsToThePointAimedAtOnTheGround) {
  UseYard y;
  y.bake();
  AI& follower = y.npc("Follower", {2, 0, 1}, [](AI& ai) {
    ai.factionNum = 1;
    ai.followOnUse = true;
  });
  AI& idle = y.npc("Idle", {-2, 0, 1}, [](AI& ai) { ai.factionNum = 1; });
  y.world.step(test::NpcYard::kFrame);
  // Set directly, so this test does not depend on the use action.
  follower.followPlayer = true;
  const glm::vec3 idleHome = idle.startPosition;
  // Looking 20 degrees down from 1.6 m meets the ground 4.4 m ahead.
  y.view->SetView(0.f, 20.f);
  y.tap(InputAction::Command);
  EXPECT_TRUE(follower.orderedMove);
  EXPECT_FALSE(follower.followPlayer);
  // The order replaces the NPC's start position with the aimed point: 1.6 / tan(20°) = 4.40 m
  // along z.
  EXPECT_NEAR(follower.startPosition.z, 1.6f / std::tan(glm::radians(20.f)), 0.05f);
  EXPECT_NEAR(follower.startPosition.y, 0.f, 1e-3f);
  EXPECT_FALSE(idle.orderedMove) << "only the ones that follow";
  EXPECT_EQ(idle.startPosition, idleHome);
}

}  // namespace
}  // namespace sd
