/*
 * Fires the player's weapons in a loaded level and checks what the hits do to NPCs, breakable
 * props, explosives and the player's gold. The Shooter fixture gives the tests one sequence: put a
 * target in place, step the world, select a weapon, let time pass, aim, fire, then read the
 * results. Aiming comes after the wait because it is worked out once from the camera's position at
 * that moment and does not follow later movement. Each table case builds its own Shooter, so
 * health, gold and pop-ups don't carry over.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "damage/breakable_object.h"
#include "damage/damage_level.h"
#include "engine/input.h"
#include "engine/ui/ui_elements.h"
#include "player/arrow_object.h"
#include "player/explosive_object.h"
#include "player/kill_popups.h"
#include "player/move_player_and_camera.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd {
namespace {

// The shipped level with the player on the arena, weapons in hand and the view turned by hand.
struct Shooter : test::DamageLevel {
  explicit Shooter(std::initializer_list<std::pair<const char*, int>> keys = {}) {
    open(keys);
    // The level's start position would take the player off the arena a second in.
    player->object().get<MovePlayerAndCamera>()->stopAllRoutines();
    weapons = player->PlayerWeaponsComponent.get();
  }
  // Ownership is set before the selection, which has to succeed. The number must name an existing
  // weapon, since the pointer is used unchecked.
  WeaponBehavior& arm(int number) {
    WeaponBehavior* w = weapons->weaponAt(number);
    w->haveWeapon = true;
    EXPECT_TRUE(weapons->SelectWeapon(number));
    return *w;
  }
  // Turns the view so that its centre points at the world point.
  void aimAt(glm::vec3 point) {
    CameraControl& view = *player->CameraControlComponent;
    const glm::vec3 d = point - view.object().placement().position();
    // Yaw 0 looks along +z and 90 along +x, so an offset of (3, 0, 3) gives 45. Pitch is negated
    // because looking up is negative here: a point 1 m up and 1 m ahead gives -45.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    view.SetView(yaw, pitch);
  }
  void fire() {
    world.input().tap(InputAction::Fire);
    world.step(test::kFrame);
    world.step(test::kFrame);
  }
  void run(float seconds) { test::runFrames(world, static_cast<int>(std::lround(seconds / test::kFrame))); }
  // Collects the texts of the score and headshot pop-ups now in the world, leaving out text on an
  // object that itself carries KillPopups. Callers compare the whole list, so an extra or repeated
  // pop-up fails as well as a missing one.
  std::vector<std::string> popupTexts() {
    std::vector<TextMesh3D*> texts;
    world.findAllComponents<TextMesh3D>(texts);
    std::vector<std::string> out;
    for (TextMesh3D* t : texts)
      if (t->object().get<KillPopups>() == nullptr &&
          (t->object().name() == "ScorePopup" || t->object().name() == "HeadshotPopup"))
        out.push_back(t->text);
    return out;
  }
  PlayerWeapons* weapons = nullptr;
};

TEST(WeaponHits, AShotAtAZoneHurtsTheNpcThroughItAndAKillShowsItsPopup) {
  struct Case {
    const char* what;
    int bodies;
    bool robot;
    bool atHead;
    float healthAfter;  // at most this; a zombie's lethal hit can take it far below 0
    std::vector<std::string> popups;
    int goldLevel;  // the pop-up pays; a timed level pays nothing for the kill itself
  } cases[] = {
      {"a zombie shot in the head", 2, false, true, 0.f, {"HEADSHOT \n +25"}, 25},
      {"a zombie shot in the chest", 1, false, false, 0.f, {"+10"}, 10},
      {"a robot takes the damage as it is", 1, true, false, 80.f, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shooter s;
    test::NpcSetup setup;
    setup.bodies = c.bodies;
    setup.robotHealth = c.robot;
    test::Npc npc = s.npc(setup, {0.f, 0.f, 8.f});
    s.world.step(test::kFrame);
    WeaponBehavior& ak = s.arm(5);
    ASSERT_EQ(ak.damage, 20);
    s.world.input().setHeld(InputAction::Zoom, true);  // steady: the zoomed spread stays on the part
    s.run(1.f);
    s.aimAt((c.atHead ? npc.head : npc.chest)->object().placement().position() +
            glm::vec3(0.f, c.atHead ? 0.15f : 0.f, 0.f));
    s.fire();
    // A positive value must match exactly: the robot's 80 is 100 less one 20-point shot. Zero
    // stands for a kill, where only the upper bound is checked.
    if (c.healthAfter > 0.f) {
      EXPECT_FLOAT_EQ(npc.health->hitPoints, c.healthAfter);
    } else {
      EXPECT_LE(npc.health->hitPoints, 0.f);
    }
    EXPECT_EQ(s.popupTexts(), c.popups);
    EXPECT_EQ(s.key(keys::GoldLevel), c.goldLevel);
  }
}

TEST(WeaponHits, PropsTakeTheWeaponsDamageFromShotsAndBlows) {
  struct Case {
    const char* what;
    int weapon;
    // Smallest count whose total reaches 50: the pistol leaves 35, 20, 5, then -10; the katana 5,
    // then -40; one shotgun blast deals 8 * 14 = 112.
    int hitsToBreak;  // of a prop with 50 health
  } cases[] = {{"pistol, 15 a shot", 2, 4}, {"katana, 45 a blow", 9, 2}, {"shotgun, 8 pellets of 14", 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shooter s;
    SceneObject& crate = s.world.createObject("Crate");
    crate.setLayer(0);
    crate.placement().setPosition(test::kArena + glm::vec3(0.f, 1.f, 1.8f));
    crate.add<BoxShape>().size = {1.2f, 2.f, 0.5f};
    auto& prop = crate.add<BreakableObject>();
    // Turns false once the crate is destroyed. prop is a plain reference into the crate, so held
    // must be tested before prop is read.
    Ref<SceneObject> held(crate);
    s.world.step(test::kFrame);
    ASSERT_FLOAT_EQ(prop.hitPoints, 50.f);
    WeaponBehavior& w = s.arm(c.weapon);
    s.run(0.5f);
    s.aimAt(crate.placement().position() + glm::vec3(0.f, 0.5f, 0.f));
    for (int i = 0; i < c.hitsToBreak; ++i) {
      ASSERT_TRUE(held) << "still standing before hit " << i + 1;
      const float before = prop.hitPoints;
      s.fire();
      // Waits out the slower of the firing interval and the swing delay, with a margin, so the
      // next shot isn't swallowed and a delayed blow has landed before health is read.
      s.run(std::max(w.fireRate, w.meleeSwingDelay) + 0.3f);
      // The breaking hit is left out, as the prop may be gone by then.
      if (held && i + 1 < c.hitsToBreak) {
        // A weapon with a pellet count of 0 still counts as one hit.
        EXPECT_FLOAT_EQ(before - prop.hitPoints, float(w.damage * std::max(w.pellets, 1)));
      }
    }
    EXPECT_FALSE(held) << "broken and gone";
    const int paid = s.key(keys::GoldLevel);
    EXPECT_TRUE(paid == 50 || paid == 100 || paid == 150) << paid;
  }
}

TEST(WeaponHits, ABlastThePlayerSetOffKillsAsAnExplosionAndShowsThePopup) {
  Shooter s;
  test::Npc npc = s.npc({}, {0.f, 0.f, 10.f});
  ExplosiveObject* barrel = nullptr;
  {
    SceneObject& o = s.world.createObject("Barrel");
    o.setLayer(0);
    o.setTag("Exploder");
    // One metre to the side of the NPC, so the shot is aimed at the barrel and the blast has to do
    // the killing.
    o.placement().setPosition(test::kArena + glm::vec3(1.f, 0.5f, 10.f));
    o.add<BoxShape>().size = {0.6f, 1.f, 0.6f};
    barrel = &o.add<ExplosiveObject>();
  }
  s.world.step(test::kFrame);
  s.arm(2);
  s.run(0.3f);
  s.aimAt(barrel->object().placement().position());
  s.fire();
  // The barrel is read straight after the shot, and not again once the blast has had its half
  // second.
  EXPECT_TRUE(barrel->detonated);
  EXPECT_EQ(barrel->instigator.get(), &s.player->object()) << "the shot names the player";
  s.run(0.5f);
  EXPECT_LE(npc.health->hitPoints, 0.f);
  EXPECT_TRUE(npc.health->explosionCheck) << "killed as by an explosion";
  EXPECT_EQ(s.popupTexts(), std::vector<std::string>{"+10"});
}

TEST(WeaponHits, AnArrowHurtsTheNpcItStrikesAndSticksInIt) {
  Shooter s;
  test::NpcSetup setup;
  setup.robotHealth = true;  // keeps its health, so the arrow stays in a living NPC
  setup.health = 200.f;
  test::Npc npc = s.npc(setup, {0.f, 0.f, 8.f});
  s.world.step(test::kFrame);
  WeaponBehavior& bow = s.arm(8);
  s.run(0.5f);
  s.aimAt(npc.chest->object().placement().position() + glm::vec3(0.f, 0.15f, 0.f));
  // The bow needs Fire held and then released, so fire() with its single tap is not used. The
  // second after the release gives the arrow time to reach the target 8 m away.
  s.world.input().setHeld(InputAction::Fire, true);
  s.run(0.8f);
  s.world.input().setHeld(InputAction::Fire, false);
  s.run(1.f);
  EXPECT_FLOAT_EQ(npc.health->hitPoints, 200.f - float(bow.damage));
  std::vector<ArrowObject*> arrows;
  s.world.findAllComponents<ArrowObject>(arrows);
  // Must stop the test on failure, because the lines below index the first arrow.
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_TRUE(arrows[0]->stuck);
  // Being a child of the chest zone's object is what makes the arrow move along with the NPC.
  EXPECT_EQ(arrows[0]->object().parent(), &npc.chest->object());
}

}  // namespace
}  // namespace sd
