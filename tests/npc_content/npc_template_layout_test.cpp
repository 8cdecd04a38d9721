// The shipped NPC templates as scenes, tests and the other NPC code address them: the fixed child layout,
// hit zones on layer 13 with their shapes and bodies, the brain's links, and proportions that tell the
// kinds apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damage/character_damage.h"
#include "damage/location_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/content_library.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/render/mesh_view.h"
#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"
#include "npc/npc_registry.h"
#include "npc/npc_spawner.h"
#include "npc_content/npc_templates.h"
#include "player/remove_body.h"
#include "player/weapon_pickup.h"

namespace sd {
namespace {

using test::kHumanoids;
using test::kZoneNames;
using test::NpcKind;

struct NpcTemplates : ::testing::Test {
  World world;
  void SetUp() override { world.content().setRoot(SMASHDOWN_SOURCE_CONTENT); }
  SceneObject* model(const char* name) { return world.content().templateObject(name); }
};

TEST_F(NpcTemplates, EveryHumanoidHasTheFixedLayoutOfZones) {
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject* root = model(kind.templateName);
    ASSERT_NE(root, nullptr) << "the template does not load";

    AI* brain = root->get<AI>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->factionNum, kind.faction);
    EXPECT_EQ(brain->useStateAnimator, kind.stateAnimator);
    EXPECT_NE(root->get<NavAgent>(), nullptr);

    // The animated object: the first child "Model", or the root itself where the zones hang from it.
    SceneObject* animated = kind.zonesOnRoot ? root : root->child(0);
    ASSERT_NE(animated, nullptr);
    if (!kind.zonesOnRoot) {
      EXPECT_EQ(animated->name(), "Model");
    }
    EXPECT_EQ(brain->objectWithAnims.get(), kind.zonesOnRoot ? nullptr : animated)
        << "the brain's objectWithAnims is the model (unset means the NPC itself)";
    ASSERT_NE(animated->get<AnimationPlayer>(), nullptr);
    EXPECT_EQ(animated->get<StateAnimator>() != nullptr, kind.stateAnimator);

    for (const char* zoneName : kZoneNames) {
      SCOPED_TRACE(zoneName);
      SceneObject* zone = animated->findChild(zoneName);
      ASSERT_NE(zone, nullptr) << "no zone of that name under " << animated->name();
      EXPECT_EQ(zone->parent(), animated) << "zones are direct children of the animated object";
      EXPECT_EQ(zone->layer(), 13);
      EXPECT_EQ(zone->tag(), kind.zoneTag);
      const CollisionShape* shape = zone->get<CollisionShape>();
      ASSERT_NE(shape, nullptr);
      EXPECT_FALSE(shape->isTrigger) << "shots and sight casts must stop at a zone";
      const PhysicsBody* body = zone->get<PhysicsBody>();
      if (kind.zoneBodies) {
        ASSERT_NE(body, nullptr) << "each zone carries a body so the dead NPC falls as a ragdoll";
        EXPECT_TRUE(body->isKinematic) << "the living NPC's zones follow the animation";
        EXPECT_GT(body->mass, 0.f);
      } else {
        EXPECT_EQ(body, nullptr) << "this kind dies in place: its zones carry no bodies";
      }
    }

    // The root: out of the way of every cast. A trigger volume only where it is read: the granny's
    // contact with props, and the kid's escape zone that knows the kid by its root.
    EXPECT_EQ((1 << root->layer()) & 1059841, 0) << "the root's layer is one NPC sight tests";
    bool hasTrigger = false;
    std::vector<CollisionShape*> rootShapes;
    root->getAll<CollisionShape>(rootShapes);
    for (const CollisionShape* s : rootShapes) hasTrigger = hasTrigger || s->isTrigger;
    const std::string name = kind.templateName;
    EXPECT_EQ(hasTrigger, name == "npc_granny" || name == "npc_kid");
    EXPECT_EQ(root->tag(), kind.rootTag);

    SceneObject* second = root->child(1);
    if (kind.lifeBar) {
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->name(), "LifeBar");
      ASSERT_NE(second->child(1), nullptr);
      EXPECT_NE(second->child(1)->get<UiImage>(), nullptr)
          << "the bar's fill is the image on its second child";
    }
  }
}

// Heights (top of the head above the feet) and head sizes, so each kind reads at a glance: the kid
// small, the alien tall with a large head, the granny short and hunched.
TEST_F(NpcTemplates, KindsHaveTheirOwnProportions) {
  struct Expect {
    const char* templateName;
    float minHeight, maxHeight;
  };
  for (const Expect& e :
       {Expect{"npc_zombie", 1.6f, 1.95f}, Expect{"npc_robot", 1.75f, 2.1f}, Expect{"npc_alien", 2.05f, 2.4f},
        Expect{"npc_granny", 1.2f, 1.5f}, Expect{"npc_swat", 1.7f, 1.95f}, Expect{"npc_kid", 0.95f, 1.25f},
        Expect{"npc_brian", 1.7f, 1.95f}, Expect{"npc_ally", 1.7f, 1.95f}}) {
    SCOPED_TRACE(e.templateName);
    SceneObject* root = model(e.templateName);
    ASSERT_NE(root, nullptr);
    const float top = test::headTop(*root);
    EXPECT_GE(top, e.minHeight);
    EXPECT_LE(top, e.maxHeight);
  }
  const float alienHead = test::headSize(*model("npc_alien"));
  const float zombieHead = test::headSize(*model("npc_zombie"));
  EXPECT_GT(alienHead, 1.4f * zombieHead) << "the alien's head is much larger than a man's";
  // The granny is hunched: her chest leans forward at rest.
  const SceneObject* chest = model("npc_granny")->findChild("Model/Chest");
  ASSERT_NE(chest, nullptr);
  const glm::vec3 up = chest->placement().localRotation() * glm::vec3(0, 1, 0);
  EXPECT_GT(up.z, 0.4f) << "the granny's chest leans forward";
}

// Joints lie where the parts meet, so a ragdoll built from the zone origins holds together: the head
// and the arms hang from the top of the chest, the chest and the legs from the hips.
TEST_F(NpcTemplates, ZoneOriginsAreTheJointsWithTheirParentParts) {
  struct Joint {
    const char* zone;
    const char* parent;
    float reach;  // how far the joint may lie from the parent's shape, metres
  };
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject* root = model(kind.templateName);
    ASSERT_NE(root, nullptr);
    SceneObject* animated = kind.zonesOnRoot ? root : root->child(0);
    for (const Joint& j :
         {Joint{"Head", "Chest", 0.08f}, Joint{"ArmL", "Chest", 0.08f}, Joint{"ArmR", "Chest", 0.08f},
          Joint{"Chest", "Hips", 0.05f}, Joint{"LegL", "Hips", 0.05f}, Joint{"LegR", "Hips", 0.05f}}) {
      SCOPED_TRACE(j.zone);
      SceneObject* zone = animated->findChild(j.zone);
      SceneObject* parent = animated->findChild(j.parent);
      ASSERT_TRUE(zone && parent);
      EXPECT_LE(test::distanceToShape(*parent->get<CollisionShape>(), zone->placement().position()), j.reach);
    }
  }
}

// Health, weapon and hit zones are wired to the NPC's own brain, the head counts most, and every kind that
// dies by replacement has a corpse with one body named "Chest" and its own body removal.
TEST_F(NpcTemplates, HealthWeaponZonesAndCorpsesAreWired) {
  for (const NpcKind& kind : kHumanoids) {
    SCOPED_TRACE(kind.templateName);
    SceneObject* root = model(kind.templateName);
    ASSERT_NE(root, nullptr);
    AI* brain = root->get<AI>();
    CharacterDamage* health = root->get<CharacterDamage>();
    ASSERT_TRUE(brain && health && root->get<NPCAttack>());
    EXPECT_EQ(health->AIComponent.get(), brain);
    EXPECT_GT(health->initialHitPoints, 0.f);
    EXPECT_FALSE(health->dieSound.empty());
    RemoveBody* removal = root->get<RemoveBody>();
    ASSERT_NE(removal, nullptr);
    EXPECT_FALSE(removal->enabled()) << "the body removal starts at death, not at load";

    float headFactor = 0, largestOther = 0;
    for (const char* zoneName : kZoneNames) {
      SceneObject* zone = test::zoneOf(*root, zoneName);
      ASSERT_NE(zone, nullptr) << zoneName;
      LocationDamage* hit = zone->get<LocationDamage>();
      ASSERT_NE(hit, nullptr) << zoneName;
      EXPECT_EQ(hit->AIComponent.get(), brain) << zoneName;
      EXPECT_EQ(hit->brian, brain->brian || std::string(kind.templateName) == "npc_brian") << zoneName;
      if (std::string(zoneName) == "Head")
        headFactor = hit->damageMultiplier;
      else
        largestOther = std::max(largestOther, hit->damageMultiplier);
    }
    EXPECT_GT(headFactor, 2.f * largestOther) << "a headshot is not worth much more than a body hit";

    if (SceneObject* corpse = health->deadReplacement.get()) {
      SCOPED_TRACE(corpse->name());
      std::vector<PhysicsBody*> bodies;
      corpse->getAllInChildren<PhysicsBody>(bodies, true);
      ASSERT_EQ(bodies.size(), 1u) << "the corpse falls as one body";
      EXPECT_EQ(bodies[0]->object().name(), "Chest") << "the death's push lands on the body named Chest";
      EXPECT_FALSE(bodies[0]->isKinematic);
      // Its place in the tree matches the NPC's chest, so the death's pose copy reaches it.
      EXPECT_EQ(bodies[0]->object().parent()->name(),
                kind.zonesOnRoot ? corpse->name() : std::string("Model"));
      ASSERT_NE(corpse->get<RemoveBody>(), nullptr);
      EXPECT_FALSE(corpse->get<RemoveBody>()->enabled());
    }
    if (SceneObject* gun = health->gunItem.get()) {
      EXPECT_NE(health->gunObj.get(), nullptr) << "a dropped gun needs the held one to hide";
      EXPECT_EQ(gun->tag(), "Usable") << "the use action picks up only what is tagged Usable";
      EXPECT_NE(gun->get<WeaponPickup>(), nullptr);
      EXPECT_NE(root->get<NPCAttack>()->muzzleFlash.get(), nullptr) << "a gun user shows its muzzle flash";
    }
  }
}

TEST_F(NpcTemplates, GolfCartShowsItsDriverThroughTheExpectedChild) {
  SceneObject* cart = model("npc_golfcart");
  ASSERT_NE(cart, nullptr);
  AI* brain = cart->get<AI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_TRUE(brain->golfcar);
  EXPECT_EQ(brain->factionNum, 1);
  SceneObject* first = cart->child(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->child(1), nullptr) << "the cart's enable shows the second child of its first child";
  EXPECT_FALSE(first->child(1)->activeSelf()) << "hidden until the cart is enabled";
  // One hit body: it dies by replacement.
  std::vector<PhysicsBody*> bodies;
  cart->getAllInChildren<PhysicsBody>(bodies, true);
  EXPECT_EQ(bodies.size(), 1u);
  for (PhysicsBody* b : bodies) EXPECT_EQ(b->object().layer(), 13);
}

TEST_F(NpcTemplates, KidCarriesTheChildrenTheEscapeZoneHides) {
  SceneObject* kid = model("npc_kid");
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(kid->tag(), "kid1");
  ASSERT_GE(kid->childCount(), 5u) << "the escape zone hides children 3 and 4";
  EXPECT_TRUE(kid->get<AI>()->followOnUse) << "the player leads the kid out";
}

TEST_F(NpcTemplates, BrianSleepsUntilShot) {
  SceneObject* brian = model("npc_brian");
  ASSERT_NE(brian, nullptr);
  AI* brain = brian->get<AI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_FALSE(brain->enabled()) << "the shot that hits a surface tagged Brian switches the brain on";
  // A hit surface's parent carries the brain.
  SceneObject* head = brian->findChild("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->parent()->get<AI>(), brain);
}

TEST_F(NpcTemplates, SlenderStaresButDoesNotWalk) {
  SceneObject* slender = model("npc_slender");
  ASSERT_NE(slender, nullptr);
  EXPECT_EQ(slender->tag(), "Slender") << "the player's impacts go by this tag";
  EXPECT_NE(slender->findComponent("FacePlayer"), nullptr) << "it turns to face the player";
  EXPECT_EQ(slender->get<AI>(), nullptr);
  EXPECT_EQ(slender->get<NavAgent>(), nullptr) << "it stands where it is put";
  const CollisionShape* shape = slender->get<CollisionShape>();
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->isTrigger);
  const int playerShotLayers = (1 << 0) | (1 << 1) | (1 << 10) | (1 << 13);
  EXPECT_NE((1 << slender->layer()) & playerShotLayers, 0) << "the player's shots do not reach its layer";
  EXPECT_EQ((1 << slender->layer()) & 1059841, 0) << "it would block the NPCs' sight";
  const auto* body = dynamic_cast<const CapsuleShape*>(shape);
  ASSERT_NE(body, nullptr);
  EXPECT_GT(body->height, 2.3f) << "the figure is not tall";
}

TEST_F(NpcTemplates, ManagerAndSpawnerAreReadyToPlace) {
  SceneObject* manager = model("npc_manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->name(), "NPC Manager") << "NPCs find the registry by this name";
  EXPECT_NE(manager->get<NPCRegistry>(), nullptr);

  SceneObject* spawner = model("npc_spawner");
  ASSERT_NE(spawner, nullptr);
  NPCSpawner* point = spawner->get<NPCSpawner>();
  ASSERT_NE(point, nullptr);
  ASSERT_EQ(point->NPCTemplates.size(), 5u) << "a spawn picks one of the first five entries";
  for (const auto& entry : point->NPCTemplates) {
    ASSERT_NE(entry.get(), nullptr);
    EXPECT_NE(entry->get<AI>(), nullptr) << entry->name() << " has no brain";
  }
}

}  // namespace
}  // namespace sd
