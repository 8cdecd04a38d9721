#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/type_registry.h"

namespace sd {

// How a particle is drawn. Additive looks brighten what is behind them and need no sorting; the others
// are blended over the scene back to front.
enum class ParticleLook : std::uint8_t {
  Spark = 0,  // additive, stretched along its velocity: metal sparks, embers
  Flash = 1,  // additive soft glow: fire flash of a blast, muzzle glow
  Smoke = 2,  // blended soft puff that usually grows: smoke, dust clouds
  Drop = 3,   // blended round drop stretched a little by its speed: blood, water
  Shard = 4,  // blended hard flake that spins: glass, wood splinters, stone chips
};
constexpr int kParticleLookCount = 5;
bool isAdditive(ParticleLook look);

// One live particle, in world space. Each carries its own look so it can outlive the emitter that made
// it (a prop that breaks is destroyed in the frame its debris starts flying).
struct Particle {
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};  // metres per second
  float age = 0.f;          // seconds lived
  float lifetime = 1.f;     // seconds; > 0
  float startSize = 0.1f;   // metres across
  float endSize = 0.1f;
  Color startColor;
  Color endColor;
  float gravity = 0.f;      // share of 9.81 m/s² pulling down
  float drag = 0.f;         // share of the velocity lost per second
  float stretch = 0.f;      // drawn length along the velocity: metres per (m/s)
  float spin = 0.f;         // radians
  float spinSpeed = 0.f;    // radians per second
  std::uint16_t owner = 0;  // emitter slot of the particle service
  ParticleLook look = ParticleLook::Smoke;

  float lifeFraction() const { return age / lifetime; }
  float size() const;
  Color color() const;
};

// Every live particle of a world, in one array of fixed capacity: spawning never allocates, a full pool
// drops new particles, and dead ones are swapped out so the array stays dense for drawing.
class ParticlePool {
 public:
  static constexpr float kGravity = 9.81f;  // m/s²
  static constexpr std::size_t kOwnerSlots = 1024;

  explicit ParticlePool(std::size_t capacity = 8192);

  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Particles of one owner slot that are alive.
  int liveCount(std::uint16_t owner) const { return owner < kOwnerSlots ? ownerLive_[owner] : 0; }
  // Particles refused because the pool was full, since it was made.
  std::size_t dropped() const { return dropped_; }

  // False (and nothing kept) when the pool is full or the lifetime is not positive.
  bool spawn(const Particle& particle);
  // Ages, moves and retires particles by `seconds` of game time.
  void step(float seconds);
  void clear();
  void clearOwner(std::uint16_t owner);

 private:
  void removeAt(std::size_t index);

  std::size_t capacity_;
  std::vector<Particle> particles_;
  std::vector<int> ownerLive_;
  std::size_t dropped_ = 0;
};

}  // namespace sd
