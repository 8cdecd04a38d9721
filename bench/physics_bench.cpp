// Cost of the physics casts the game makes every frame (NPC sight lines, bullets, explosion checks) in a
// level-sized world of 500 static boxes and 200 capsule-shaped kinematic bodies, and of one physics step
// of that world.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr int kNpcSightMask = 1059841;

struct CastScene {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  struct Ray {
    glm::vec3 origin, direction;
  };
  std::vector<Ray> rays;  // cycled through, so every cast looks somewhere else
  std::vector<RayHit> hits;

  CastScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-50.f, 50.f);
    std::uniform_real_distribution<float> size(0.5f, 3.f);
    std::uniform_real_distribution<float> angle(0.f, glm::two_pi<float>());
    std::uniform_int_distribution<int> layer(0, 12);
    for (int i = 0; i < 500; ++i) {
      SceneObject& o = world.createObject("Box " + std::to_string(i));
      o.setLayer(layer(random));
      const glm::vec3 extent(size(random), size(random), size(random));
      o.placement().setPosition({across(random), extent.y * 0.5f, across(random)});
      o.add<BoxShape>().size = extent;
    }
    for (int i = 0; i < 200; ++i) {
      SceneObject& o = world.createObject("Capsule " + std::to_string(i));
      o.setLayer(layer(random));
      o.placement().setPosition({across(random), 0.9f, across(random)});
      o.add<PhysicsBody>().isKinematic = true;
      auto& capsule = o.add<CapsuleShape>();
      capsule.radius = 0.4f;
      capsule.height = 1.8f;
    }
    for (int i = 0; i < 1024; ++i) {
      const float a = angle(random);
      rays.push_back({{across(random), 1.f, across(random)}, {std::cos(a), 0.f, std::sin(a)}});
    }
    physics.syncTransforms();  // the sizes set above are built now, not in the first timed cast
  }
};

CastScene& castScene() {
  static CastScene scene;
  return scene;
}

template <class Cast>
void runCasts(benchmark::State& state, Cast cast) {
  CastScene& scene = castScene();
  std::size_t next = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    const CastScene::Ray& r = scene.rays[next++ & 1023];
    cast(scene, r);
    hits += scene.hits.size();
    benchmark::DoNotOptimize(scene.hits.data());
  }
  state.counters["hits_per_cast"] =
      benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void BM_RayCast(benchmark::State& state, float distance, int mask) {
  runCasts(state, [&](CastScene& s, const CastScene::Ray& r) {
    s.physics.rayCastAll(r.origin, r.direction, distance, mask, s.hits);
  });
}
BENCHMARK_CAPTURE(BM_RayCast, 10m, 10.f, -1)->Name("BM_RayCast10m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RayCast, 50m, 50.f, -1)->Name("BM_RayCast50m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RayCast, 50mSightMask, 50.f, kNpcSightMask)
    ->Name("BM_RayCast50m/npc_sight_mask")
    ->Unit(benchmark::kMicrosecond);

void BM_SphereCast(benchmark::State& state, float distance) {
  runCasts(state, [&](CastScene& s, const CastScene::Ray& r) {
    s.physics.sphereCastAll(r.origin, 0.3f, r.direction, distance, -1, s.hits);
  });
}
BENCHMARK_CAPTURE(BM_SphereCast, 10m, 10.f)->Name("BM_SphereCast10m")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SphereCast, 50m, 50.f)->Name("BM_SphereCast50m")->Unit(benchmark::kMicrosecond);

void BM_LineCastAny10m(benchmark::State& state) {
  CastScene& scene = castScene();
  std::size_t next = 0;
  for (auto _ : state) {
    const CastScene::Ray& r = scene.rays[next++ & 1023];
    benchmark::DoNotOptimize(scene.physics.lineCast(r.origin, r.origin + r.direction * 10.f, -1));
  }
}
BENCHMARK(BM_LineCastAny10m)->Unit(benchmark::kMicrosecond);

// One fixed step with every capsule moved a little, as walking NPCs do.
void BM_PhysicsStep(benchmark::State& state) {
  CastScene& scene = castScene();
  std::vector<SceneObject*> capsules;
  scene.world.forEachRoot([&](SceneObject& o) {
    if (o.get<PhysicsBody>()) capsules.push_back(&o);
  });
  float t = 0;
  for (auto _ : state) {
    t += Time::kDefaultFixedStep;
    const float wobble = 0.02f * std::sin(t * 3.f);
    for (SceneObject* o : capsules) {
      glm::vec3 p = o->placement().position();
      p.x += wobble;
      o->placement().setPosition(p);
    }
    scene.physics.fixedStep(scene.world, Time::kDefaultFixedStep);
  }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
