#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/collision_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "support/level_world.h"

namespace sd::test {

// A shooting range: physics, a 200 m floor whose top is y = 0, and the shipped player rig standing at
// the origin looking along +z, with no level around it. Targets are added by the tests.
struct PlayerRange {
  explicit PlayerRange(std::initializer_list<std::pair<const char*, int>> keys = {}) {
    for (const auto& [key, value] : keys) world.prefs().set(key, value);
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    box("Floor", {0, -0.5f, 0}, {200, 1, 200}, 10);
    SceneObject* rig = world.content().templateObject("player_rig");
    EXPECT_NE(rig, nullptr) << "the player rig template did not load";
    if (!rig) return;
    SceneObject& player = world.instantiate(*rig);
    player.placement().setPosition({0, 1, 0});
    player.setActive(true);
    world.step(kFrame);
    fps = player.get<FPSPlayer>();
    view = player.getInChildren<CameraControl>(true);
    weapons = player.getInChildren<PlayerWeapons>(true);
  }

  // A static box on a layer; shapes sized after they were added join the physics again with the size.
  SceneObject& box(const std::string& name, glm::vec3 centre, glm::vec3 size, int layer = 0) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    o.placement().setPosition(centre);
    o.add<BoxShape>().size = size;
    refresh(o);
    return o;
  }
  static void refresh(SceneObject& o) {
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<CollisionShape*>(c.get())) {
        s->setEnabled(false);
        s->setEnabled(true);
      }
  }

  // Owns and selects the weapon with that number.
  WeaponBehavior& arm(int number) {
    WeaponBehavior* w = weapons->weaponAt(number);
    EXPECT_NE(w, nullptr);
    w->haveWeapon = true;
    EXPECT_TRUE(weapons->SelectWeapon(number));
    return *w;
  }
  glm::vec3 eye() const { return view->object().placement().position(); }

  void run(float seconds) { runFrames(world, static_cast<int>(std::lround(seconds / kFrame))); }
  void press(InputAction a) {
    world.input().tap(a);
    world.step(kFrame);
    world.step(kFrame);  // the release
  }
  void hold(InputAction a, float seconds) {
    world.input().setHeld(a, true);
    run(seconds);
    world.input().setHeld(a, false);
    world.step(kFrame);
  }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  FPSPlayer* fps = nullptr;
  CameraControl* view = nullptr;
  PlayerWeapons* weapons = nullptr;
};

}  // namespace sd::test
