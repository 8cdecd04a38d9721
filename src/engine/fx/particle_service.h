#pragma once

#include <cstdint>
#include <vector>

#include "engine/fx/particle_pool.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/service.h"

namespace sd {

class ParticleEmitter;
class World;

// Runs every particle emitter of a world once a frame, after the late hooks, and keeps their particles
// in one pool for the presenter to draw in a batch. An emitter that goes away leaves its particles to
// finish their lives; its slot is reused once the last of them is gone.
// Installs itself the first time an emitter is enabled:  ParticleService::of(world).
class ParticleService : public Service {
 public:
  static ParticleService& of(World& world);
  static constexpr std::size_t kCapacity = 8192;  // live particles of the whole world

  ParticleService();

  const ParticlePool& pool() const { return pool_; }
  ParticlePool& pool() { return pool_; }
  // Visual randomness of its own, so effects never change the game's random draws.
  Random& random() { return random_; }

  void lateFrame(World& world) override;
  void sceneLoaded(World& world) override;

  // Slots of emitters (1 … kOwnerSlots − 1); 0 when all are taken.
  std::uint16_t enroll(ParticleEmitter& emitter);
  void leave(std::uint16_t slot);

 private:
  struct Slot {
    Ref<ParticleEmitter> emitter;
    bool taken = false;
  };
  ParticlePool pool_{kCapacity};
  Random random_{0x5eedf00dULL};
  std::vector<Slot> slots_;
  // The taken slots in rising order, so a frame walks the level's emitters and not the whole table, in
  // the same order as the table (the effects' random draws stay the same). Room for every slot.
  std::vector<std::uint16_t> taken_;
};

}  // namespace sd
