/*
 * Drives particle emitters through whole world steps and checks what reaches the one pool that
 * ParticleService keeps for a World. A test sets an emitter's fields, sets it off with a switch, a
 * call or by enabling its object, steps the world, then reads the emitter's liveParticles or the
 * pool itself. Emitters in one world share that pool, so loops that reuse the fixture's world
 * clear and destroy each emitter before the next case. The last suite instantiates effect
 * templates from the content folder instead, each in a fresh World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content_library.h"
#include "engine/fx/particle_emitter.h"
#include "engine/fx/particle_service.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"
#include "support/world_steps.h"

namespace sd {
namespace {

constexpr float kDt = 1.f / 60.f;

struct ParticleFixture : ::testing::Test {
  World world;

  // The defaults keep counts predictable: a zero rate throws nothing until a test asks for it, and
  // ten seconds of life without variation keeps particles from dying while they are counted. Tests
  // about ageing or limits override these fields before they set the emitter off.
  ParticleEmitter& emitter(const glm::vec3& at = {0, 1, 0}) {
    SceneObject& o = world.createObject("Effect");
    o.placement().setPosition(at);
    ParticleEmitter& e = o.add<ParticleEmitter>();
    e.rate = 0.f;
    e.lifetime = 10.f;
    e.lifetimeVariation = 0.f;
    e.maxParticles = 4096;
    return e;
  }
  const ParticlePool& pool() { return ParticleService::of(world).pool(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
};

TEST_F(ParticleFixture, TheSwitchThrowsTheBurstOnceThenTheRateUntilItIsSwitchedOff) {
  struct Case {
    int burst;
    float rate;
    int framesOn;
    // The burst plus rate × framesOn / 60. The third case is 10 at once and 60 a second for half a
    // second: 10 + 30 = 40.
    int expected;
  };
  // 60 frames at 1/60 s is one second of emission.
  const Case cases[] = {{25, 0.f, 60, 25}, {0, 30.f, 60, 30}, {10, 60.f, 30, 40}, {0, 0.f, 60, 0}};
  for (const Case& c : cases) {
    ParticleEmitter& e = emitter();
    e.burst = c.burst;
    e.rate = c.rate;
    frames(3);
    EXPECT_EQ(e.liveParticles, 0) << "nothing before the switch";
    e.setEmission(true);
    frames(c.framesOn);
    // A rate of 30 is only half a particle a frame, so rounding in the summed fractions may move
    // one birth across the last frame; hence the tolerance of one.
    EXPECT_NEAR(e.liveParticles, c.expected, 1) << "burst " << c.burst << " rate " << c.rate;
    e.setEmission(false);
    const int atStop = e.liveParticles;
    frames(30);
    EXPECT_EQ(e.liveParticles, atStop) << "switched off, it throws no more";
    // Destroying the emitter would not remove its particles, which live out their time as the
    // debris test below shows. Without this they would still fill the pool in the next case.
    e.Clear();
    world.destroy(e.object());
    frames(1);
  }
}

TEST_F(ParticleFixture, DebrisOfADestroyedPropFinishesItsLifeAndItsSlotIsReused) {
  ParticleEmitter& e = emitter({2, 0, 0});
  e.burst = 40;
  e.lifetime = 0.5f;
  frames(1);
  // A prop breaks: emission on and the prop destroyed at the end of the same frame.
  e.setEmission(true);
  // No step runs between the switch and the destroy, so the burst has been asked for but the world
  // has had no frame in which to throw it. All 40 must still come out.
  world.destroy(e.object());
  frames(1);
  EXPECT_EQ(pool().size(), 40u);
  frames(20);  // 1/3 s: still flying
  EXPECT_EQ(pool().size(), 40u);
  // These bring the total since the break to 1 + 20 + 12 = 33 frames, or 0.55 s, against a
  // lifetime of 0.5 s without variation.
  frames(12);  // past half a second
  EXPECT_EQ(pool().size(), 0u);
  frames(1);
  // The freed slot takes the next emitter, whose particles count as its own.
  ParticleEmitter& next = emitter();
  next.burst = 5;
  next.Play();
  frames(1);
  EXPECT_EQ(next.liveParticles, 5);
}

// An emitter that sits switched off is left alone while nothing moves it; moved while off (by itself or
// with its parent), its first rate-born particles still trail from where it stood the frame before.
TEST_F(ParticleFixture, AnEmitterMovedWhileOffTrailsFromWhereItStoodTheFrameBefore) {
  enum class Mover { Itself, Parent };
  for (const Mover mover : {Mover::Itself, Mover::Parent}) {
    SceneObject& holder = world.createObject("Holder");
    ParticleEmitter& e = emitter();
    e.object().setParent(&holder);
    e.rate = 600.f;  // ten a frame
    // With no speed the particles stay at the x where they were born, so the positions read back
    // below are the birth positions.
    e.speed = 0.f;
    e.spread = 0.f;
    SceneObject& moved = mover == Mover::Itself ? e.object() : holder;
    frames(3);
    // The step after this move makes x = 10 the place of the frame before. An emitter that ignored
    // moves while off would trail from its old place at x = 0 instead.
    moved.placement().setPosition({10, 1, 0});
    frames(1);
    moved.placement().setPosition({11, 1, 0});
    e.Play();
    frames(1);
    ASSERT_EQ(e.liveParticles, 10) << static_cast<int>(mover);
    float lowest = 1e9f, highest = -1e9f;
    for (const Particle& p : pool().particles()) {
      lowest = std::min(lowest, p.position.x);
      highest = std::max(highest, p.position.x);
    }
    // The ten births must span the last frame's whole move, from 10 to 11. Births only at the
    // emitter's current place would give 11 for both ends.
    EXPECT_NEAR(lowest, 10.f, 1e-3f) << static_cast<int>(mover);
    EXPECT_NEAR(highest, 11.f, 1e-3f) << static_cast<int>(mover);
    e.Clear();
    world.destroy(holder);
    frames(1);
  }
}

TEST_F(ParticleFixture, GameTimeDrivesParticlesSoPauseFreezesAndSlowMotionSlowsThem) {
  ParticleEmitter& e = emitter({0, 10, 0});
  e.burst = 1;
  e.speed = 0.f;
  e.speedVariation = 0.f;
  e.gravity = 1.f;
  e.lifetime = 2.f;
  e.Play();
  frames(1);
  ASSERT_EQ(pool().size(), 1u);
  frames(30);  // half a second of free fall: 0.5 g t² = 1.226 m
  const float fallen = 10.f - pool().particles()[0].position.y;
  // The tolerance leaves room for frame-by-frame integration: adding speed before moving, 30 steps
  // sum to about 1.267 m where the formula gives 1.226 m.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.08f);

  world.time().setTimeScale(0.f);
  const glm::vec3 frozen = pool().particles()[0].position;
  // The world keeps stepping here, only its time scale is zero. The comparison below is exact
  // because a step of no game time must not change a position at all.
  frames(120);
  EXPECT_EQ(pool().particles()[0].position, frozen);
  EXPECT_EQ(pool().size(), 1u) << "two seconds of pause age nothing";

  world.time().setTimeScale(0.5f);
  frames(120);  // one second of game time: 1.5 s lived of 2
  ASSERT_EQ(pool().size(), 1u);
  EXPECT_NEAR(pool().particles()[0].age, 1.5f, 0.02f);
  // At half speed 70 frames add 0.58 s, taking the age from about 1.5 s to 2.08 s, past the
  // lifetime of 2 s.
  frames(70);
  EXPECT_EQ(pool().size(), 0u);
}

TEST_F(ParticleFixture, ParticlesLeaveAlongTheForwardAxisWithinTheSpreadAndSlowWithDrag) {
  struct Case {
    float spread;  // degrees
    float drag;
  };
  const Case cases[] = {{0.f, 0.f}, {20.f, 0.f}, {90.f, 2.f}, {180.f, 0.f}};
  for (const Case& c : cases) {
    ParticleEmitter& e = emitter();
    // Facing +x: an impact effect turned to a wall's normal.
    e.object().placement().setRotation(lookRotation({1, 0, 0}));
    e.burst = 200;
    e.speed = 4.f;
    e.speedVariation = 0.f;
    e.spread = c.spread;
    e.drag = c.drag;
    e.Play();
    // The burst is born in this frame, and the 30 frames after it give drag its half second. With
    // drag 2 the speed falls to 4 × e^(−1), about 1.47 m/s. Gravity is not set here, so the speed
    // check also relies on its default not bending the flight.
    frames(1);
    frames(30);
    const float cosMax = std::cos(glm::radians(c.spread)) - 1e-4f;
    float minCos = 1.f;
    for (const Particle& p : pool().particles()) {
      const float s = glm::length(p.velocity);
      EXPECT_NEAR(s, 4.f * std::exp(-c.drag * 0.5f), 0.02f);
      // The emitter faces +x, so x over speed is the cosine of the angle to its axis. The smallest
      // cosine belongs to the widest particle, which must still lie within the spread.
      minCos = std::min(minCos, p.velocity.x / s);
    }
    EXPECT_GE(minCos, cosMax) << "spread " << c.spread;
    // The limit above would also pass if every particle flew straight ahead. Here the widest of
    // 200 must go beyond 70% of the spread: 63° for 90, 126° for 180.
    if (c.spread >= 90.f) {
      EXPECT_LT(minCos, std::cos(glm::radians(c.spread * 0.7f))) << "the cone is filled";
    }
    e.Clear();
    world.destroy(e.object());
    frames(1);
  }
}

TEST_F(ParticleFixture, LimitsHoldPerEmitterAndForTheWholePool) {
  ParticleEmitter& capped = emitter();
  capped.maxParticles = 50;
  capped.burst = 80;
  capped.rate = 600.f;
  capped.Play();
  frames(30);
  EXPECT_EQ(capped.liveParticles, 50);

  ParticleEmitter& flood = emitter();
  flood.maxParticles = 4096;
  // Together with the 50 above, the two floods ask for 50 + 4096 + 4096 = 8242 particles. The pool
  // can only fill if kCapacity is no larger than that.
  flood.Emit(4096);
  ParticleEmitter& flood2 = emitter();
  flood2.maxParticles = 4096;
  flood2.Emit(4096);
  frames(1);
  EXPECT_EQ(pool().size(), ParticleService::kCapacity);
  EXPECT_GT(pool().dropped(), 0u);
  // Particles refused by the full pool must not be counted by any emitter, so the three counts add
  // up to exactly what the pool holds.
  EXPECT_EQ(capped.liveParticles + flood.liveParticles + flood2.liveParticles,
            static_cast<int>(ParticleService::kCapacity));
}

TEST_F(ParticleFixture, DurationEndsTheEmissionAndEnablingAgainRestartsAPooledEffect) {
  ParticleEmitter& e = emitter();
  e.rate = 60.f;
  // Half a second at 60 a second gives 30 particles. The emitter clears its own emit flag when the
  // time is up, and the 30 outlive the remaining frames.
  e.duration = 0.5f;
  e.Play();
  frames(60);
  EXPECT_FALSE(e.emit);
  EXPECT_NEAR(e.liveParticles, 30, 1);

  // An impact effect: shown again at the next hit point, disabled and enabled again.
  ParticleEmitter& impact = emitter({0, 0, 0});
  impact.rate = 0.f;
  impact.burst = 8;
  impact.playOnEnable = true;
  // The object was already active when playOnEnable was set, so it has to go off and on again to
  // be set off.
  impact.object().setActive(false);
  impact.object().setActive(true);
  frames(1);
  EXPECT_EQ(impact.liveParticles, 8);
  impact.object().setActive(false);
  impact.object().placement().setPosition({5, 0, 0});
  impact.object().setActive(true);
  frames(1);
  EXPECT_EQ(impact.liveParticles, 16) << "the first hit's sparks are still flying";
  int atNewPoint = 0;
  // The pool still holds the first emitter's 30 particles. The last entry is taken to be from the
  // newest burst, and its owner singles out the impact effect; the distance then leaves out the
  // sparks of its first hit at x = 0.
  for (const Particle& p : pool().particles())
    if (p.owner == pool().particles().back().owner && std::abs(p.position.x - 5.f) < 0.3f) ++atNewPoint;
  EXPECT_EQ(atNewPoint, 8);
}

TEST_F(ParticleFixture, SameStepsGiveTheSameParticlesAndASceneLoadClearsThem) {
  auto run = [](World& w) {
    SceneObject& o = w.createObject("Smoke");
    auto& e = o.add<ParticleEmitter>();
    e.rate = 120.f;
    e.burst = 10;
    e.spread = 60.f;
    e.radius = 0.3f;
    e.Play();
    for (int i = 0; i < 90; ++i) {
      o.placement().setPosition({0.05f * static_cast<float>(i), 0.f, 0.f});
      w.step(kDt);
    }
    // The lambda returns by value, so this copies the particles out and the lists stay valid after
    // the pool is cleared.
    return ParticleService::of(w).pool().particles();
  };
  World a, b;
  const std::vector<Particle> pa = run(a), pb = run(b);
  ASSERT_EQ(pa.size(), pb.size());
  // Guards against two nearly empty lists passing as equal. The run throws at most 10 + 120 × 1.5
  // = 190 particles.
  ASSERT_GT(pa.size(), 50u);
  for (std::size_t i = 0; i < pa.size(); ++i) {
    // Exact equality is intended: the random directions must come from state that starts the same
    // in each world, not from anything shared between worlds.
    EXPECT_EQ(pa[i].position, pb[i].position);
    EXPECT_EQ(pa[i].velocity, pb[i].velocity);
  }
  ParticleService::of(a).sceneLoaded(a);
  EXPECT_EQ(ParticleService::of(a).pool().size(), 0u);
}

TEST_F(ParticleFixture, FieldsAndOperationsAreRegisteredUnderTheirNames) {
  const TypeDesc* type = TypeRegistry::instance().find("ParticleEmitter");
  ASSERT_NE(type, nullptr);
  for (const char* name : {"emit", "rate", "burst", "lifetime", "speed", "size", "endSize", "startColor",
                           "endColor", "look", "maxParticles", "liveParticles"})
    EXPECT_NE(type->field(name), nullptr) << name;
  ParticleEmitter& e = emitter();
  e.burst = 3;
  // Writing the field by name must act like the switch itself and throw the burst, not merely
  // store the flag.
  type->field("emit")->set(e, Value(true));
  frames(1);
  EXPECT_EQ(e.liveParticles, 3);
  // Adds to the burst without repeating it: 3 + 4 = 7.
  type->op("Emit")->invoke(e, {Value(4)});
  frames(1);
  EXPECT_EQ(e.liveParticles, 7);
  type->op("Clear")->invoke(e, {});
  EXPECT_EQ(e.liveParticles, 0);

  ParticleEmitter& odd = emitter();
  odd.look = "sparkle";
  // The look name is checked when the object is enabled, so the cycle makes the emitter read the
  // new one. An unknown name is reported once and falls back to Smoke.
  odd.object().setActive(false);
  odd.object().setActive(true);
  EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "look 'sparkle'"), 1);
  EXPECT_EQ(odd.particleLook(), ParticleLook::Smoke);
}

}  // namespace
}  // namespace sd

namespace sd {
namespace {

// The shipped effects: each sets itself off the way the game uses it and throws particles of its look.
TEST(ShippedEffects, EachEffectTemplateThrowsItsParticlesWhenSetOff) {
  struct Case {
    const char* name;
    ParticleLook mainLook;
    bool setOffByEnabling;  // pooled impact effects and blasts; prop debris is switched on by the prop
  };
  const Case cases[] = {{"fx_sparks", ParticleLook::Spark, true}, {"fx_blood", ParticleLook::Drop, true},
                        {"fx_dust", ParticleLook::Shard, true},   {"fx_splinters", ParticleLook::Shard, true},
                        {"fx_glass", ParticleLook::Shard, true},  {"fx_water", ParticleLook::Drop, true},
                        {"fx_blast", ParticleLook::Flash, true},  {"fx_debris", ParticleLook::Shard, false},
                        {"fx_smoke", ParticleLook::Smoke, true}};
  for (const Case& c : cases) {
    // A world of its own per effect keeps the warning count at the end of the loop to that effect
    // alone.
    World world;
    world.content().setRoot(SMASHDOWN_SOURCE_CONTENT);
    SceneObject* model = world.content().templateObject(c.name);
    ASSERT_NE(model, nullptr) << c.name;
    SceneObject& effect = world.instantiate(*model, {0, 1, 0}, lookRotation({0, 1, 0}));
    auto* main = effect.get<ParticleEmitter>();
    ASSERT_NE(main, nullptr) << c.name;
    EXPECT_EQ(main->particleLook(), c.mainLook) << c.name;
    if (!c.setOffByEnabling) main->setEmission(true);
    for (int i = 0; i < 15; ++i) world.step(kDt);  // a quarter second: every effect is out by then
    EXPECT_GT(main->liveParticles, 0) << c.name;
    EXPECT_EQ(test::logLinesAbout(world, LogLevel::Warning, "ParticleEmitter"), 0) << c.name;
  }
}

}  // namespace
}  // namespace sd
