#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/fx/particle_pool.h"
#include "engine/type_registry.h"

namespace sd {

class ParticleService;

// A source of particles at its object: debris of a breaking prop, the impact of a shot per material, the
// fire and smoke of a blast. The emission switch `emit` starts and stops it: switching it on throws
// `burst` particles at once, then `rate` a second until it is switched off (or `duration` has passed).
// Particles leave along the object's forward axis (+z) within a cone of `spread` degrees, live in world
// space and finish their lives even when the emitter stops, is disabled or is destroyed.
// Simulated by the engine in game time (a paused game freezes them), drawn by the presenter.
class ParticleEmitter : public Component {
 public:
  static void describe(TypeInfo<ParticleEmitter>& t);

  bool emit = false;               // the emission switch
  bool playOnEnable = false;       // switch emission on each time the object is enabled (pooled effects)
  float rate = 10.f;               // particles per second while emitting; 0 for bursts only
  int burst = 0;                   // particles thrown the moment emission switches on
  float duration = 0.f;            // seconds emission stays on by itself; 0: until switched off
  float lifetime = 1.f;            // seconds each particle lives
  float lifetimeVariation = 0.2f;  // share of the lifetime taken off at random, 0 to 1
  float speed = 2.f;               // metres per second at birth
  float speedVariation = 0.3f;     // share of the speed taken off at random, 0 to 1
  float spread = 30.f;             // degrees from the forward axis; 180 throws in every direction
  float radius = 0.f;              // metres: particles start anywhere in a ball this big
  float size = 0.1f;               // metres across at birth
  float endSize = 0.1f;            // metres across at the end of life
  float sizeVariation = 0.2f;      // share of the size taken off at random, 0 to 1
  Color startColor{1.f, 1.f, 1.f, 1.f};
  Color endColor{1.f, 1.f, 1.f, 0.f};
  float gravity = 0.f;         // share of 9.81 m/s² pulling down (negative rises, as smoke does)
  float drag = 0.f;            // share of the speed lost per second
  float stretch = 0.f;         // drawn length along the motion: metres per metre per second
  float spinSpeed = 0.f;       // degrees per second, either way at random
  std::string look = "smoke";  // "spark", "flash", "smoke", "drop" or "shard"
  int maxParticles = 200;      // live particles of this emitter at most [Limit: 1 to 4096]
  int liveParticles = 0;       // live particles now (kept by the engine, shown in the report)

  void Play();           // emission on (throws the burst)
  void Stop();           // emission off; particles already out finish their lives
  void Emit(int count);  // throws that many particles now, whatever the switch
  void Clear();          // removes this emitter's live particles

  void setEmission(bool on) { emit = on; }
  ParticleLook particleLook() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class ParticleService;
  // Called by the service once a frame while the emitter is active and enabled.
  void update(ParticleService& service, float seconds);
  // Whether this frame's update would change nothing: not emitting, nothing asked for, and not moved
  // since the last position it took. Most props' debris emitters sit like this all level long.
  bool idle() const;
  void spawn(ParticleService& service, int count, const glm::vec3& from, const glm::vec3& to);

  std::uint16_t slot_ = 0;  // 0: not registered
  bool wasEmitting_ = false;
  bool lookWarned_ = false;
  float emittingFor_ = 0.f;
  float carry_ = 0.f;  // fraction of a particle owed by the rate
  int pendingEmit_ = 0;
  glm::vec3 lastPosition_{0.f};
  std::uint64_t lastPositionCount_ = 0;  // the placement's change count when lastPosition_ was taken
};

}  // namespace sd
