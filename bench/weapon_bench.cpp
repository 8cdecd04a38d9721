// What the player's weapons cost when they go off: a shotgun shot (eight rays from the view centre and
// the hits they deliver) and a blast among a crowd of targets, in the shipped dust level with its
// geometry, over a field of targets that soak up damage without ever breaking.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content_library.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "player/camera_control.h"
#include "player/explosive_object.h"
#include "player/fps_player.h"
#include "player/hit_delivery.h"
#include "player/player_weapons.h"

namespace sd {
namespace {

struct Range {
  World world;
  PlayerWeapons* weapons = nullptr;
  bool ready = false;

  Range() {
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    PhysicsWorld::install(world);
    world.prefs().set("Map", 0);
    world.prefs().set("Level", 3);
    world.prefs().set("FREEMODE", 1);
    if (!world.loadSceneNow("dust")) return;
    for (int i = 0; i < 90; ++i) world.step(1.f / 60.f);
    FPSPlayer* player = CameraControl::mainPlayer(world);
    if (!player) return;
    player->object().placement().setPosition({0.f, 1.f, 6.f});
    player->CameraControlComponent->SetView(0.f, 0.f);
    weapons = player->PlayerWeaponsComponent.get();
    // A wall of soaking targets in the shots' way, 6 m off.
    for (int y = 0; y < 6; ++y)
      for (int x = -6; x <= 6; ++x) {
        SceneObject& o = world.createObject("Target");
        o.setLayer(0);
        o.placement().setPosition({x * 0.25f, 0.9f + y * 0.25f, 12.f});
        o.add<BoxShape>().size = {0.24f, 0.24f, 0.1f};
        o.add<ExplosiveObject>().hitPoints = 1e30f;
      }
    world.step(1.f / 60.f);
    ready = true;
  }
};

void BM_ShotgunShot(benchmark::State& state) {
  Range range;
  if (!range.ready) {
    state.SkipWithError("the dust level with its player did not load");
    return;
  }
  WeaponBehavior* shotgun = range.weapons->weaponAt(3);
  shotgun->haveWeapon = true;
  range.weapons->SelectWeapon(3);
  shotgun->recoil = 0.f;  // the view stays on the wall
  for (auto _ : state) {
    shotgun->shootStartTime = -1000.f;
    shotgun->ammo = shotgun->bulletsLeft = 6;
    range.weapons->Fire();
    // A frame between shots, as in play: impact sounds and effects go back to their pools.
    state.PauseTiming();
    range.world.step(1.f / 60.f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * shotgun->pellets);
}
BENCHMARK(BM_ShotgunShot)->Unit(benchmark::kMicrosecond);

void BM_BlastAmongTargets(benchmark::State& state) {
  Range range;
  if (!range.ready) {
    state.SkipWithError("the dust level with its player did not load");
    return;
  }
  Blast blast;
  blast.centre = {0.f, 1.f, 11.f};
  blast.radius = 6.f;
  blast.damage = 100.f;
  blast.force = 0.f;
  int reached = 0;
  for (auto _ : state) {
    reached = HitDelivery::blast(range.world, blast);
    state.PauseTiming();
    range.world.step(1.f / 60.f);
    state.ResumeTiming();
  }
  state.counters["targets"] = reached;
}
BENCHMARK(BM_BlastAmongTargets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
