#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "damage/character_damage.h"
#include "engine/anim/animation_player.h"
#include "engine/anim/state_animator.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/camera.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_service.h"
#include "engine/nav/nav_static.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
#include "engine/ui/ui_elements.h"
#include "engine/world.h"
#include "game_state/layers.h"
#include "game_state/tags.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"
#include "npc/npc_registry.h"
#include "npc/npc_spawner.h"
#include "npc/waypoint_group.h"
#include "player/camera_control.h"
#include "player/fps_rigid_body_walker.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"

namespace sd::test {

// A flat 60 m × 60 m yard (top at y = 0) with physics, a baked navigation mesh, sound, the "NPC Manager",
// and a player rig as NPCs see it: a body capsule on layer 11, a lean sphere on layer 20, the main camera
// with its camera control, and a weapon set with one owned gun. NPCs are built in code: a root with AI,
// CharacterDamage, NPCAttack, NavAgent and a trigger sphere, a model child with the animation component, a
// life bar as second child and a hit zone on layer 13.
//
// Walls are boxes on layer 10 that also block the navigation mesh; add them before bake().
class NpcYard {
 public:
  static constexpr float kFrame = 1.f / 60.f;

  NpcYard() {
    std::string pattern = (std::filesystem::temp_directory_path() / "smashdown-npc-XXXXXX").string();
    if (mkdtemp(pattern.data())) cacheFolder_ = pattern;
    nav.setCacheFolder(cacheFolder_);
    AudioService::install(world);
    NavStatic ground;
    ground.walkable = true;
    ground.blocks = false;
    box("Floor", {0, -0.5f, 0}, {60, 1, 60}, &ground);
    SceneObject& manager = world.createObject(NPCRegistry::kObjectName);
    registry = &manager.add<NPCRegistry>();
  }
  ~NpcYard() {
    std::error_code ec;
    if (!cacheFolder_.empty()) std::filesystem::remove_all(cacheFolder_, ec);
  }
  NpcYard(const NpcYard&) = delete;
  NpcYard& operator=(const NpcYard&) = delete;

  // A static box; with `nav` null it blocks the navigation mesh as a wall.
  SceneObject& box(const std::string& name, glm::vec3 centre, glm::vec3 size, const NavStatic* rule = nullptr,
                   int layer = layers::SceneGeometry) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    o.placement().setPosition(centre);
    auto& shape = o.add<BoxShape>();
    shape.size = size;
    shape.setEnabled(false);  // joins the physics again with its size
    shape.setEnabled(true);
    auto& n = o.add<NavStatic>();
    n.walkable = rule ? rule->walkable : false;
    n.blocks = rule ? rule->blocks : true;
    return o;
  }
  SceneObject& wall(const std::string& name, glm::vec3 centre, glm::vec3 size) {
    return box(name, centre, size);
  }

  void bake() { ASSERT_TRUE(nav.bakeNow()); }

  // The player standing with its feet at `feet`, facing +z.
  void player(glm::vec3 feet) {
    SceneObject& body = world.createObject("Player");
    body.setTag(tags::Player);
    body.setLayer(layers::PlayerBody);
    body.placement().setPosition(feet + glm::vec3(0, 1, 0));
    auto& capsule = body.add<CapsuleShape>();
    capsule.radius = 0.4f;
    capsule.height = 2.f;
    walker = &body.add<FPSRigidBodyWalker>();
    walker->capsule = &capsule;
    walker->takesInput = false;

    SceneObject& lean = world.createObject("Lean", &body);
    lean.setLayer(layers::PlayerLean);
    lean.placement().setLocalPosition({0, 0.6f, 0});
    auto& leanShape = lean.add<SphereShape>();
    leanShape.radius = 0.2f;
    walker->leanObj = &lean;
    walker->leanCol = &leanShape;

    SceneObject& cam = world.createObject("Main Camera", &body);
    cam.setTag(tags::MainCamera);
    cam.add<Camera>();
    SceneObject& weapons = world.createObject("Weapons", &cam);
    SceneObject& gunObj = world.createObject("Gun", &weapons);
    gun = &gunObj.add<WeaponBehavior>();
    gun->haveWeapon = true;
    gun->ammo = 100;
    gun->bulletsLeft = 10;
    gun->shootStartTime = -100.f;  // has not fired: NPCs hear nothing until a test shoots
    weaponSet = &weapons.add<PlayerWeapons>();
    weaponSet->weaponOrder.push_back(&gunObj);
    weaponSet->CurrentWeaponBehaviorComponent = gun;
    auto& control = cam.add<CameraControl>();
    control.playerObj = &body;
    control.weaponObj = &weapons;
    playerBody = &body;
  }

  void movePlayer(glm::vec3 feet) { playerBody->placement().setPosition(feet + glm::vec3(0, 1, 0)); }
  glm::vec3 playerFeet() const { return playerBody->placement().position() - glm::vec3(0, 1, 0); }
  // The player's gun went off now (what NPCs hear).
  void playerShoots(bool silenced = false) {
    gun->silentShots = silenced;
    gun->shootStartTime = static_cast<float>(world.time().time());
  }

  using Setup = std::function<void(AI&)>;

  // An NPC standing at `feet`, facing +z, built inactive and switched on once `setup` has set its fields,
  // so its enable set-up sees them as a template's values.
  AI& npc(const std::string& name, glm::vec3 feet, const Setup& setup = {}, bool stateAnimator = true) {
    SceneObject& root = world.createObject(name);
    root.setActive(false);
    root.placement().setPosition(feet);
    AI& brain = buildNpc(root, setup, stateAnimator);
    root.setActive(true);
    return brain;
  }

  // An NPC template, outside the scene as content templates are: spawn points copy it.
  SceneObject& npcTemplate(const std::string& name, const Setup& setup = {}, bool stateAnimator = true) {
    templates_.push_back(std::make_unique<SceneObject>(world, name));
    SceneObject& root = *templates_.back();
    buildNpc(root, setup, stateAnimator);
    return root;
  }

  // A route object with waypoints at these points (children in this order).
  WaypointGroup& route(const std::string& name, std::initializer_list<glm::vec3> points) {
    SceneObject& group = world.createObject(name);
    int i = 0;
    for (const glm::vec3& p : points) {
      SceneObject& w = world.createObject(name + "_" + std::to_string(i++), &group);
      w.placement().setPosition(p);
    }
    return group.add<WaypointGroup>();
  }

  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.step(kFrame);
  }
  // Steps until `done` holds or the time is up; returns the seconds it took (the limit when it never held).
  float runUntil(const std::function<bool()>& done, float limit) {
    float t = 0;
    while (t < limit && !done()) {
      world.step(kFrame);
      t += kFrame;
    }
    return t;
  }
  float now() { return static_cast<float>(world.time().time()); }

  static float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
  static glm::vec3 feetOf(const AI& npc) { return npc.object().placement().position(); }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  NavMeshService& nav = NavMeshService::install(world);
  NPCRegistry* registry = nullptr;
  SceneObject* playerBody = nullptr;
  FPSRigidBodyWalker* walker = nullptr;
  WeaponBehavior* gun = nullptr;
  PlayerWeapons* weaponSet = nullptr;

 private:
  AI& buildNpc(SceneObject& root, const Setup& setup, bool stateAnimator) {
    auto& agent = root.add<NavAgent>();
    agent.radius = 0.4f;
    auto& sense = root.add<SphereShape>();
    sense.isTrigger = true;
    sense.radius = 0.6f;
    sense.center = {0, 0.8f, 0};
    SceneObject& model = world.createObject("Model", &root);
    if (stateAnimator) {
      model.add<StateAnimator>();
    } else {
      auto& anim = model.add<AnimationPlayer>();
      anim.addClip("idle", 2.f);
      anim.addClip("walk", 1.f);
      anim.addClip("run", 0.8f);
      anim.addClip("shoot", 0.5f);
    }
    // The second child is the life bar granny and swat NPCs show: a back and a fill image.
    SceneObject& bar = world.createObject("LifeBar", &root);
    world.createObject("Back", &bar);
    world.createObject("Fill", &bar).add<UiImage>();
    SceneObject& zone = world.createObject("Chest", &root);
    zone.setLayer(layers::NpcHitZones);
    zone.placement().setLocalPosition({0, 1.f, 0});
    auto& zoneShape = zone.add<BoxShape>();
    zoneShape.size = {0.5f, 1.2f, 0.3f};
    root.add<CharacterDamage>();
    root.add<NPCAttack>();
    auto& brain = root.add<AI>();
    brain.objectWithAnims = &model;
    brain.useStateAnimator = stateAnimator;
    brain.eyeHeight = 1.6f;
    if (setup) setup(brain);
    return brain;
  }

  std::string cacheFolder_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
};

}  // namespace sd::test
