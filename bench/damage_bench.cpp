// What the damage side costs: a frame while dead NPCs fall as ragdolls and once they have settled, the
// death itself (health, rewards, the hand-over to the physics and the joints), and one NPC shot.
#include <benchmark/benchmark.h>

#include <vector>

#include "damage/character_damage.h"
#include "engine/content_library.h"
#include "engine/physics/box_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "npc/ai.h"
#include "npc/npc_attack.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A floor and a row of shipped zombies, standing.
struct Yard {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<SceneObject*> zombies;

  explicit Yard(int count) {
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    SceneObject& floor = world.createObject("Floor");
    floor.setLayer(10);
    floor.placement().setPosition({0.f, -0.1f, 0.f});
    floor.add<BoxShape>().size = {200.f, 0.2f, 200.f};
    SceneObject* model = world.content().templateObject("npc_zombie");
    for (int i = 0; i < count; ++i) {
      const glm::vec3 at(static_cast<float>(i % 10) * 2.f, 0.f, static_cast<float>(i / 10) * 2.f);
      zombies.push_back(&world.instantiate(*model, at, glm::quat(1.f, 0.f, 0.f, 0.f)));
    }
    world.step(kFrame);
  }
  void killAll() {
    for (SceneObject* z : zombies)
      if (auto* h = z->get<CharacterDamage>()) {
        h->removeBody = false;  // the bodies stay for as long as the benchmark runs
        h->ApplyDamage(500.f, {0.f, 0.f, 1.f}, z->placement().position() - glm::vec3(0.f, 0.f, 3.f), nullptr,
                       false, false);
      }
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.step(kFrame);
  }
};

// A frame in the first two seconds after a crowd of zombies died: every ragdoll falling and tumbling.
void BM_FrameWhileRagdollsFall(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Yard yard(static_cast<int>(state.range(0)));
    yard.killAll();
    yard.world.step(kFrame);  // the hand-over
    state.ResumeTiming();
    for (int i = 0; i < 120; ++i) yard.world.step(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * 120);
  state.SetLabel("items = frames");
}
BENCHMARK(BM_FrameWhileRagdollsFall)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// A frame once the bodies lie still.
void BM_FrameOnceRagdollsRest(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  yard.killAll();
  yard.run(12.f);
  for (auto _ : state) yard.world.step(kFrame);
  state.counters["bodies"] = static_cast<double>(yard.physics.bodyCount());
}
BENCHMARK(BM_FrameOnceRagdollsRest)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// One death and the next frame's switch to the physics, with six joints made.
void BM_DeathAndHandOver(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Yard yard(1);
    auto* health = yard.zombies[0]->get<CharacterDamage>();
    state.ResumeTiming();
    health->ApplyDamage(500.f, {0.f, 0.f, 1.f}, {0.f, 0.f, -3.f}, nullptr, false, false);
    yard.world.step(kFrame);
  }
}
BENCHMARK(BM_DeathAndHandOver)->Unit(benchmark::kMicrosecond);

// One NPC shot: aim, the ray through a crowd of standing zombies, the damage to the zone it meets.
void BM_NpcShotThroughACrowd(benchmark::State& state) {
  Yard yard(50);
  SceneObject* shooter = yard.zombies.back();
  auto* weapon = shooter->get<NPCAttack>();
  auto* brain = shooter->get<AI>();
  brain->stopAllRoutines();
  for (auto _ : state) {
    brain->lastVisibleTargetPosition = {0.f, 1.2f, 0.f};
    weapon->FireOneShot();
    benchmark::DoNotOptimize(weapon->hitObject);
  }
}
BENCHMARK(BM_NpcShotThroughACrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
