#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "damage/character_damage.h"
#include "damage/location_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/content_library.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"
#include "npc/npc_spawner.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/fps_rigid_body_walker.h"
#include "player/move_player_and_camera.h"
#include "support/level_world.h"

namespace sd::test {

// How a test NPC is made: its brain's faction and kind, its health, and its model (a chest zone, plus a
// head zone hung on it for a two-body NPC that dies as a ragdoll).
struct NpcSetup {
  int faction = 2;
  bool granny = false, swat = false, robot = false, alien = false;
  bool robotHealth = false;  // the health component's own robot rules
  float health = 100.f;
  int bodies = 1;
  float headMultiplier = 10.f;
};

// A test NPC as the templates build one: brain, health, weapon, clips, and zones on layer 13.
struct Npc {
  SceneObject* root = nullptr;
  AI* brain = nullptr;
  CharacterDamage* health = nullptr;
  NPCAttack* weapon = nullptr;
  AnimationPlayer* animation = nullptr;
  LocationDamage* chest = nullptr;
  LocationDamage* head = nullptr;
};

// A shipped level scene with physics, its player, HUD and kill panels, for damage tests that place their
// own props and NPCs in it. They do so on an arena floor high above the map, so the level's own geometry
// is never in the way; the player stands on it, held still.
inline const glm::vec3 kArena{0.f, 100.f, 0.f};

struct DamageLevel {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  FPSPlayer* player = nullptr;

  void open(std::initializer_list<std::pair<const char*, int>> keys) {
    openLevel(world, keys);
    // The level's own NPCs would join the tests' fights (they look for targets level-wide) and draw
    // from the world's random numbers; the tests bring their own. Every brain and spawn point of the
    // level goes, wherever the level keeps it (its groups, its scenario's guide).
    for (const char* group : {"/NPCs", "/Zombies", "/Robots", "/Aliens"})
      if (SceneObject* g = world.findPath(group)) g->setActive(false);
    std::vector<AI*> brains;
    world.findAllComponents(brains, false);
    for (AI* brain : brains) brain->object().setActive(false);
    std::vector<NPCSpawner*> spawners;
    world.findAllComponents(spawners, false);
    for (NPCSpawner* spawner : spawners) spawner->object().setActive(false);
    world.step(kFrame);
    player = CameraControl::mainPlayer(world);
    ASSERT_NE(player, nullptr);
    SceneObject& floor = world.createObject("ArenaFloor");
    floor.setLayer(10);
    floor.placement().setPosition(kArena - glm::vec3(0.f, 0.1f, 0.f));
    floor.add<BoxShape>().size = {60.f, 0.2f, 60.f};
    player->FPSWalkerComponent->setEnabled(false);
    // The level would put the player at a start position a second in.
    if (auto* mover = player->object().get<MovePlayerAndCamera>()) mover->stopAllRoutines();
    player->object().placement().setPosition(kArena + glm::vec3(0.f, 1.f, 0.f));
  }
  SceneObject& place(const std::string& templateName, glm::vec3 at) {
    SceneObject* model = world.content().templateObject(templateName);
    EXPECT_NE(model, nullptr) << templateName;
    return world.instantiate(*model, at + kArena, glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  int key(const char* name) { return world.prefs().get(name); }
  // The text a kill panel shows, or "" while it is hidden.
  std::string panelText(const Ref<SceneObject>& panel) {
    if (!panel || !panel->activeInHierarchy()) return "";
    SceneObject* text = panel->child(0) ? panel->child(0)->child(0) : nullptr;
    const UiText* ui = text ? text->get<UiText>() : nullptr;
    return ui ? ui->text : "(no text)";
  }
  void hidePanels() {
    player->Score->setActive(false);
    player->ScoreGranny->setActive(false);
  }
  std::vector<AudioPlayRecord> newSounds() {
    auto& backend = static_cast<NullAudioBackend&>(world.service<AudioService>()->backend());
    return backend.takeNewPlays();
  }
  bool slowMotionStarted() { return player->routineRunning("ActivateBulletTime"); }

  // At a point relative to the arena.
  Npc npc(const NpcSetup& setup, glm::vec3 at = {0.f, 0.f, 6.f}) {
    at += kArena;
    Npc n;
    n.root = &world.createObject("Zombie");
    n.root->placement().setPosition(at);
    n.root->setActive(false);  // everything set before the first enable, as content does
    n.animation = &n.root->add<AnimationPlayer>();
    n.animation->clips = {"idle:2:loop", "gshot:0.5:once", "die:1:once", "shoot:0.8:once"};
    n.brain = &n.root->add<AI>();
    n.brain->factionNum = setup.faction;
    n.brain->granny = setup.granny;
    n.brain->swat = setup.swat;
    n.brain->robot = setup.robot;
    n.brain->alien = setup.alien;
    n.brain->standWatch = true;
    n.health = &n.root->add<CharacterDamage>();
    n.health->robot = setup.robotHealth;
    n.health->initialHitPoints = setup.health;
    n.weapon = &n.root->add<NPCAttack>();
    n.brain->CharacterDamageComponent = n.health;
    n.brain->NPCAttackComponent = n.weapon;
    n.chest = &zone(n, *n.root, "Chest", {0.f, 1.2f, 0.f}, 1.f);
    if (setup.bodies >= 2)
      n.head = &zone(n, n.chest->object(), "Head", {0.f, 0.45f, 0.f}, setup.headMultiplier);
    n.root->setActive(true);
    return n;
  }
  LocationDamage& zone(Npc& n, SceneObject& parent, const char* name, glm::vec3 local, float multiplier) {
    SceneObject& part = world.createObject(name, &parent);
    part.setLayer(13);
    part.placement().setLocalPosition(local);
    if (std::string(name) == "Head")
      part.add<SphereShape>().radius = 0.15f;
    else
      part.add<BoxShape>().size = {0.45f, 0.6f, 0.3f};
    auto& body = part.add<PhysicsBody>();
    body.isKinematic = true;
    body.mass = 20.f;
    auto& z = part.add<LocationDamage>();
    z.AIComponent = n.brain;
    z.damageMultiplier = multiplier;
    return z;
  }
  // A hit from the player's weapon at the NPC's chest.
  void shoot(const Npc& n, float damage) {
    const glm::vec3 from = player->object().placement().position();
    const glm::vec3 at = n.chest->object().placement().position();
    n.health->ApplyDamage(damage, glm::normalize(at - from), from, &player->object(), true, false,
                          n.chest->thisRigidBody, 2.75f);
  }
};

}  // namespace sd::test
