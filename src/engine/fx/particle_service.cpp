#include "engine/fx/particle_service.h"

#include "engine/fx/particle_emitter.h"
#include "engine/world.h"

namespace sd {

ParticleService& ParticleService::of(World& world) {
  if (ParticleService* existing = world.service<ParticleService>()) return *existing;
  return world.addService(std::make_unique<ParticleService>());
}

ParticleService::ParticleService() {
  slots_.resize(ParticlePool::kOwnerSlots);
}

std::uint16_t ParticleService::enroll(ParticleEmitter& emitter) {
  // Slot 0 stays unused so that a zero slot on an emitter reads as "not enrolled".
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.taken) continue;
    s.taken = true;
    s.emitter = Ref<ParticleEmitter>(emitter);
    return static_cast<std::uint16_t>(i);
  }
  return 0;
}

void ParticleService::leave(std::uint16_t slot) {
  if (slot == 0 || slot >= slots_.size()) return;
  slots_[slot].emitter.reset();  // the slot frees itself once its particles are gone
}

void ParticleService::lateFrame(World& world) {
  const float seconds = world.time().deltaTime();
  pool_.step(seconds);
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.taken) continue;
    ParticleEmitter* emitter = s.emitter.get();
    if (!emitter) {
      if (pool_.liveCount(static_cast<std::uint16_t>(i)) == 0) s.taken = false;
      continue;
    }
    if (emitter->isActiveAndEnabled()) emitter->update(*this, seconds);
    emitter->liveParticles = pool_.liveCount(static_cast<std::uint16_t>(i));
  }
}

void ParticleService::sceneLoaded(World&) {
  // Smoke of the last scene has no place in the next one.
  pool_.clear();
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.taken && !s.emitter) s.taken = false;
    if (ParticleEmitter* e = s.emitter.get()) e->liveParticles = 0;
  }
}

}  // namespace sd
