#include "engine/fx/particle_service.h"

#include <algorithm>

#include "engine/fx/particle_emitter.h"
#include "engine/world.h"

namespace sd {

ParticleService& ParticleService::of(World& world) {
  if (ParticleService* existing = world.service<ParticleService>()) return *existing;
  return world.addService(std::make_unique<ParticleService>());
}

ParticleService::ParticleService() {
  slots_.resize(ParticlePool::kOwnerSlots);
  taken_.reserve(ParticlePool::kOwnerSlots);
}

std::uint16_t ParticleService::enroll(ParticleEmitter& emitter) {
  // Slot 0 stays unused so that a zero slot on an emitter reads as "not enrolled".
  for (std::size_t i = 1; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.taken) continue;
    s.taken = true;
    s.emitter = Ref<ParticleEmitter>(emitter);
    const auto slot = static_cast<std::uint16_t>(i);
    taken_.insert(std::lower_bound(taken_.begin(), taken_.end(), slot), slot);
    return slot;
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
  // Walks by index: an emitter's update never enrols another, but the list is compacted as slots free.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < taken_.size(); ++k) {
    const std::uint16_t i = taken_[k];
    Slot& s = slots_[i];
    ParticleEmitter* emitter = s.emitter.get();
    if (!emitter) {
      if (pool_.liveCount(i) == 0) {
        s.taken = false;
        continue;
      }
    } else {
      // An idle emitter's update would leave it as it is, active or not: only the others are updated.
      if (!emitter->idle() && emitter->isActiveAndEnabled()) emitter->update(*this, seconds);
      emitter->liveParticles = pool_.liveCount(i);
    }
    taken_[kept++] = i;
  }
  taken_.resize(kept);
}

void ParticleService::sceneLoaded(World&) {
  // Smoke of the last scene has no place in the next one.
  pool_.clear();
  std::size_t kept = 0;
  for (const std::uint16_t i : taken_) {
    Slot& s = slots_[i];
    ParticleEmitter* e = s.emitter.get();
    if (!e) {
      s.taken = false;
      continue;
    }
    e->liveParticles = 0;
    taken_[kept++] = i;
  }
  taken_.resize(kept);
}

}  // namespace sd
