/*
 * Keeps live particles packed in one vector and ages, moves and retires them in time steps.
 * Spawning and removal also adjust a count per owner slot, so asking how many particles an owner
 * has needs no scan. Removal reorders the array, so an index or reference held across a step or
 * clearOwner may name another particle.
 */
#include "engine/fx/particle_pool.h"

#include <algorithm>
#include <cmath>

namespace sd {

namespace {
float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

bool isAdditive(ParticleLook look) {
  return look == ParticleLook::Spark || look == ParticleLook::Flash;
}

float Particle::size() const {
  return lerp(startSize, endSize, std::clamp(lifeFraction(), 0.f, 1.f));
}

Color Particle::color() const {
  const float t = std::clamp(lifeFraction(), 0.f, 1.f);
  return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
          lerp(startColor.b, endColor.b, t), lerp(startColor.a, endColor.a, t)};
}

ParticlePool::ParticlePool(std::size_t capacity) : capacity_(capacity), ownerLive_(kOwnerSlots, 0) {
  particles_.reserve(capacity_);
}

bool ParticlePool::spawn(const Particle& particle) {
  // Negated so that a NaN lifetime is refused too; lifeFraction() divides by this value.
  if (!(particle.lifetime > 0.f)) return false;
  if (particles_.size() >= capacity_) {
    ++dropped_;
    return false;
  }
  particles_.push_back(particle);
  if (particle.owner < kOwnerSlots) ++ownerLive_[particle.owner];
  return true;
}

void ParticlePool::removeAt(std::size_t index) {
  const std::uint16_t owner = particles_[index].owner;
  if (owner < kOwnerSlots && ownerLive_[owner] > 0) --ownerLive_[owner];
  // The last particle fills the gap, so with A B C D removing index 1 leaves A D C.
  particles_[index] = particles_.back();
  particles_.pop_back();
}

void ParticlePool::step(float seconds) {
  if (seconds <= 0.f) return;
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      removeAt(i);  // the last one moved here: look at index i again
      continue;
    }
    // Drag as an exponential decay, so a long frame cannot turn the velocity around.
    if (p.drag > 0.f) p.velocity *= std::exp(-p.drag * seconds);
    // Velocity changes before position, so the move uses the new velocity: from rest, gravity 1
    // over 0.1 s gives -0.981 m/s and a drop of 0.0981 m.
    p.velocity.y -= p.gravity * kGravity * seconds;
    p.position += p.velocity * seconds;
    p.spin += p.spinSpeed * seconds;
    ++i;
  }
}

void ParticlePool::clear() {
  particles_.clear();
  std::fill(ownerLive_.begin(), ownerLive_.end(), 0);
}

void ParticlePool::clearOwner(std::uint16_t owner) {
  for (std::size_t i = 0; i < particles_.size();) {
    if (particles_[i].owner == owner)
      removeAt(i);
    else
      ++i;
  }
}

}  // namespace sd
