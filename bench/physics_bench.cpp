// Cost of the physics casts the game makes every frame (NPC sight lines, bullets, explosion checks) in a
// level-sized world of 500 static boxes and 200 capsule-shaped kinematic bodies, and of one physics step
// of that world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_shape.h"
#include "engine/physics/capsule_shape.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_shape.h"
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

// A crowd of humanoid figures packed round the middle of the level as a survival wave closes in: each
// a model with seven kinematic hit zones on layer 13 (head, chest, hips, arms, legs) that swing every
// frame, the model walking.
struct ZoneCrowd {
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  std::vector<SceneObject*> models;
  std::vector<glm::vec3> homes;     // each model walks a small circle round its own
  std::vector<SceneObject*> limbs;  // arms and legs: they swing
  std::vector<RayHit> hits;

  explicit ZoneCrowd(int figures) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-50.f, 50.f);
    SceneObject& ground = world.createObject("Ground");
    ground.placement().setPosition({0, -0.5f, 0});
    ground.add<BoxShape>().size = {100, 1, 100};
    for (int i = 0; i < 150; ++i) {
      SceneObject& o = world.createObject("Cover " + std::to_string(i));
      o.placement().setPosition({across(random), 0.75f, across(random)});
      o.add<BoxShape>().size = {1.2f, 1.5f, 1.2f};
    }
    for (int i = 0; i < figures; ++i) {
      // The same rings the survival arena puts its zombies in: 6 to 24 m from the middle.
      const float r = 6.f + 18.f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(figures));
      const float a = 2.39996323f * static_cast<float>(i);
      SceneObject& model = world.createObject("Model " + std::to_string(i));
      model.placement().setPosition({r * std::cos(a), 0, r * std::sin(a)});
      models.push_back(&model);
      homes.push_back(model.placement().position());
      auto zone = [&](const char* name, glm::vec3 at) -> SceneObject& {
        SceneObject& z = world.createObject(name, &model);
        z.setLayer(13);
        z.placement().setLocalPosition(at);
        z.add<PhysicsBody>().isKinematic = true;
        return z;
      };
      zone("Head", {0, 1.5f, 0}).add<SphereShape>().radius = 0.125f;
      zone("Chest", {0, 1.0f, 0}).add<BoxShape>().size = {0.42f, 0.5f, 0.22f};
      zone("Hips", {0, 0.92f, 0}).add<BoxShape>().size = {0.34f, 0.2f, 0.22f};
      for (float side : {-1.f, 1.f}) {
        SceneObject& arm = zone(side < 0 ? "ArmR" : "ArmL", {side * 0.23f, 1.45f, 0});
        auto& armShape = arm.add<CapsuleShape>();
        armShape.radius = 0.055f;
        armShape.height = 0.72f;
        armShape.center = {0, -0.32f, 0};
        SceneObject& leg = zone(side < 0 ? "LegR" : "LegL", {side * 0.095f, 0.9f, 0});
        auto& legShape = leg.add<CapsuleShape>();
        legShape.radius = 0.07f;
        legShape.height = 0.9f;
        legShape.center = {0, -0.45f, 0};
        limbs.push_back(&arm);
        limbs.push_back(&leg);
      }
    }
    physics.syncTransforms();
  }

  // One frame of animation and walking, then one physics step.
  void frame(float t) {
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      const float swing = 0.6f * std::sin(t * 6.f + static_cast<float>(i));
      limbs[i]->placement().setLocalRotation(glm::angleAxis(swing, glm::vec3(1, 0, 0)));
    }
    for (std::size_t i = 0; i < models.size(); ++i)
      models[i]->placement().setPosition(homes[i] + 0.5f * glm::vec3(std::cos(t), 0.f, std::sin(t)));
    physics.fixedStep(world, Time::kDefaultFixedStep);
  }
};

// One frame's zone syncing and physics step of the crowd; 1,000 figures should cost about 5× 200.
void BM_ZoneCrowdStep(benchmark::State& state) {
  ZoneCrowd crowd(static_cast<int>(state.range(0)));
  float t = 0;
  for (auto _ : state) crowd.frame(t += 1.f / 60.f);
}
BENCHMARK(BM_ZoneCrowdStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A zombie's sight sweep (sphere r 0.115 from its eye to the player in the middle) through the crowd.
void BM_ZoneCrowdSightSweep(benchmark::State& state) {
  ZoneCrowd crowd(static_cast<int>(state.range(0)));
  crowd.frame(0.f);
  std::size_t next = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    const SceneObject* m = crowd.models[next++ % crowd.models.size()];
    const glm::vec3 eye = m->placement().position() + glm::vec3(0, 1.6f, 0);
    const glm::vec3 to = glm::vec3(0, 1.6f, 0) - eye;
    crowd.physics.sphereCastAll(eye, 0.115f, to, glm::length(to), kNpcSightMask, crowd.hits);
    hits += crowd.hits.size();
  }
  state.counters["hits_per_cast"] =
      benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ZoneCrowdSightSweep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sd
