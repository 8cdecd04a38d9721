// The brain with its health and weapon: strikes fire (or not), a knocked-down NPC holds still, hits
// turn it and are recorded, a prop that touches a granny is struck, the life bar follows the health.

#include <string>

#include <gtest/gtest.h>

#include "damage/breakable_object.h"
#include "damage/character_damage.h"
#include "engine/ui/ui_elements.h"
#include "npc/npc_attack.h"
#include "support/npc_fixture.h"

namespace sd {
namespace {

using test::NpcYard;

TEST(AIHealthLink, AStrikeFiresTheWeaponOnceButABrianNpcNeverFires) {
  for (bool brian : {false, true}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, -1, 3});  // straight ahead at eye level, within shooting range
    AI& npc = yard.npc("Striker", {0, 0, 0}, [&](AI& a) {
      a.factionNum = 2;
      a.walkSpeed = a.runSpeed = 0.f;
      a.brian = brian;
    });
    NPCAttack* weapon = npc.NPCAttackComponent.get();
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(npc.CharacterDamageComponent.get(), npc.object().get<CharacterDamage>());
    // Taken before the first step as the baseline. The brian case must still hold exactly this
    // value after a full strike.
    const float neverFired = weapon->shootStartTime;
    // The first wait finds the start of the strike and the second its end, so the shot time can be
    // compared with the start afterwards.
    yard.runUntil([&] { return !npc.attackFinished; }, 3.f);
    ASSERT_FALSE(npc.attackFinished) << brian;
    const float struck = yard.now();
    yard.runUntil([&] { return npc.attackFinished; }, 3.f);
    // Checked for both kinds, so a missing shot from the brian NPC cannot be put down to a strike
    // that was cut short.
    EXPECT_GT(npc.attackTime, struck) << "the strike reached its hit";
    if (brian)
      EXPECT_EQ(weapon->shootStartTime, neverFired);
    else
      EXPECT_NEAR(weapon->shootStartTime, struck + 0.35f, NpcYard::kFrame + 1e-4f);
  }
}

TEST(AIHealthLink, AKnockedDownNpcNeitherMovesNorTurnsNorShowsAStrike) {
  NpcYard yard;
  yard.bake();
  // The player stands off both axes, where a turn would have an angle to cover. Straight ahead, a
  // missing turn would prove nothing.
  yard.player({4, -1, 8});
  AI& npc = yard.npc(
      "Down", {0, 0, 0},
      [](AI& a) {
        a.factionNum = 2;
        a.walkSpeed = 2.f;
      },
      /*stateAnimator=*/false);
  // Set after the NPC is placed but before the first step, so it is down for the whole run.
  npc.CharacterDamageComponent->down = true;
  const glm::vec3 start = NpcYard::feetOf(npc);
  bool turned = false, clip = false;
  // Sampled after each frame, because a turn or a clip could start and finish within the four
  // seconds and leave no trace at the end.
  for (float t = 0; t < 4.f; t += NpcYard::kFrame) {
    yard.world.step(NpcYard::kFrame);
    turned |= npc.routineRunning("RotateTowards");
    clip |= npc.AnimationComponent->isPlaying("shoot");
  }
  // The NPC must still have noticed the player and entered its attack. Otherwise the stillness
  // checked below would pass for the wrong reason.
  EXPECT_STREQ(npc.currentRoutine(), "attack");
  EXPECT_LT(NpcYard::flatDistance(NpcYard::feetOf(npc), start), 0.05f);
  EXPECT_FALSE(turned);
  EXPECT_FALSE(clip);
}

TEST(AIHealthLink, AHitFromThePlayerTurnsTheNpcAndTheRecordSaysWhoHurtIt) {
  NpcYard yard;
  yard.bake();
  yard.player({0, -1, -8});  // behind: unseen until hurt
  AI& npc = yard.npc("Zombie", {0, 0, 0}, [](AI& a) {
    a.factionNum = 2;
    a.walkSpeed = a.runSpeed = 0.f;
  });
  yard.run(1.5f);
  ASSERT_FALSE(npc.targetVisible);
  // The damage is tiny so that the NPC survives and can react. The attacker's position and body
  // are passed along, and the log entry names that body.
  npc.CharacterDamageComponent->ApplyDamage(0.01f, {0, 0, 1}, yard.playerBody->placement().position(),
                                            yard.playerBody, true, false);
  ASSERT_GT(npc.CharacterDamageComponent->hitPoints, 0.f);
  yard.run(0.35f);
  bool hurtBy = false;
  // The whole log is searched, since other decisions may be recorded after the hit.
  for (std::size_t i = 0; i < npc.decisions().size(); ++i)
    hurtBy |= std::string(npc.decisions().at(i).reason) == "hurt by Player";
  EXPECT_TRUE(hurtBy);
  EXPECT_FLOAT_EQ(npc.attackRangeAmt, 180.f);
  yard.run(0.4f);
  EXPECT_TRUE(npc.targetVisible);  // hurt lately: the player behind it is seen
}

TEST(AIHealthLink, ABreakablePropTouchingAGrannyIsStruck) {
  for (bool granny : {true, false}) {
    NpcYard yard;
    yard.bake();
    yard.player({0, 0, -25});
    AI& npc = yard.npc("Granny", {0, 0, 0}, [&](AI& a) { a.granny = granny; });
    // The NPC settles first, so that the prop turns up as something new beside a running brain.
    yard.run(0.5f);
    SceneObject& prop = yard.world.createObject("Vase");
    prop.setLayer(0);
    prop.placement().setPosition({0.5f, 0.8f, 0.3f});
    prop.add<BoxShape>().size = {0.3f, 0.3f, 0.3f};
    prop.add<BreakableObject>();
    yard.run(0.1f);
    // Comparing with the flag covers both cases: the granny must target the prop and start a
    // strike, and the other NPC must do neither.
    EXPECT_EQ(npc.target.get() == &prop, granny) << granny;
    EXPECT_EQ(!npc.attackFinished, granny) << granny;
    if (granny) {
      const glm::vec3 f = npc.object().placement().forward();
      // The ratio of the forward components gives the heading towards the prop at x 0.5, z 0.3,
      // about 1.67, whatever the height difference.
      EXPECT_NEAR(f.x / f.z, 0.5f / 0.3f, 0.01f);
      EXPECT_STREQ(npc.decisions().last().event, "routine");
    }
  }
}

TEST(AIHealthLink, TheLifeBarFillFollowsTheHealth) {
  NpcYard yard;
  yard.bake();
  yard.player({0, 0, -25});
  AI& npc = yard.npc("Swat", {0, 0, 0}, [&](AI& a) { a.swat = true; });
  // The fill image is found by position: second child of the NPC, then second child of that.
  // Reordering the template's children breaks this lookup.
  UiImage* fill = npc.object().child(1)->child(1)->get<UiImage>();
  ASSERT_NE(fill, nullptr);
  yard.run(0.2f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.f);
  CharacterDamage& health = *npc.CharacterDamageComponent;
  // Written straight to the health, without a damage call, so the bar has to pick it up by itself
  // within 0.15 s. With 100 initial points the fill would be 0.25.
  health.hitPoints = 25.f;
  yard.run(0.15f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 25.f / health.initialHitPoints);
  health.hitPoints = 0.f;
  yard.run(0.15f);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
  // Once the health reaches zero the bar shows empty and its routine ends.
  EXPECT_FALSE(npc.routineRunning("lifebar"));
}

}  // namespace
}  // namespace sd
