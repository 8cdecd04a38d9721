#pragma once

// A firefight in the survival arena, for the benchmark and the allocation test: the arena's zombies all
// hunt the player, who cannot die and fires the MP5 without pause through the controls (fire held), the
// view turning slowly across the crowd, so that every frame carries shots, hits on hit zones, impact
// effects, marks and sounds. The zombies the fight is about cannot die either, so that the crowd stays
// whole; a further group of them is shot dead at the end of the warm-up and falls as ragdolls that settle
// while the frames are measured.
//
// No test framework here: the benchmark binary includes it too.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "damage/character_damage.h"
#include "engine/input.h"
#include "npc/ai.h"
#include "player/fps_player.h"
#include "player/player_weapons.h"
#include "player/weapon_behavior.h"
#include "survival_arena.h"

namespace sd::test {

class FirefightArena {
 public:
  static constexpr int kFighters = 200;  // zombies that stay in the fight
  static constexpr int kRagdolls = 30;   // zombies killed at the end of the warm-up
  static constexpr int kMp5 = 4;         // the MP5's place in the player's weapon order
  // The crowd closes in while the player fires; then the killed fall, and have begun to when it ends.
  static constexpr int kWarmUpFrames = 300;
  static constexpr int kFallFrames = 30;
  static constexpr float kUnkillable = 1e9f;

  // The crowd stands packed round the player from just beyond striking reach: the front rings strike
  // at once, the rest press in behind them.
  static constexpr float kNearest = 1.2f, kDepth = 6.5f;

  explicit FirefightArena(const std::filesystem::path& content)
      : arena(kFighters + kRagdolls, content, kNearest, kDepth) {
    if (!arena.ready()) return;
    World& world = arena.world;
    std::vector<CharacterDamage*> healths;
    world.findAllComponents<CharacterDamage>(healths);
    // Every seventh zombie, spread through the rings, is one to kill; the others cannot die.
    for (std::size_t i = 0; i < healths.size(); ++i) {
      CharacterDamage* h = healths[i];
      if (static_cast<int>(doomed_.size()) < kRagdolls && i % 7 == 3) {
        h->sloMoKillChance = 0.f;  // a slow-motion kill would slow the measured frames down
        doomed_.push_back(Ref<CharacterDamage>(*h));
      } else {
        h->hitPoints = h->initialHitPoints = kUnkillable;
      }
    }
    std::vector<PlayerWeapons*> sets;
    world.findAllComponents<PlayerWeapons>(sets);
    weapons_ = sets.empty() ? nullptr : sets.front();
    WeaponBehavior* mp5 = weapons_ ? weapons_->weaponAt(kMp5) : nullptr;
    if (!mp5) return;
    // A clip that never runs dry: the trigger stays down the whole fight, with no reload.
    mp5->haveWeapon = true;
    mp5->ammo = mp5->bulletsPerClip = mp5->bulletsLeft = 1000000000;
    mp5_ = Ref<WeaponBehavior>(*mp5);
    armed_ = weapons_->SelectWeapon(kMp5);
    world.input().setHeld(InputAction::Fire, true);
  }

  bool ready() const { return problem().empty(); }
  // Why the fight could not be set up, as a sentence; empty when it is ready.
  std::string problem() const {
    if (!arena.ready()) return "The survival arena did not build (scene, player or zombie template missing).";
    if (arena.spawned() != kFighters + kRagdolls)
      return fmt::format("The arena holds {} zombies instead of {}.", arena.spawned(), kFighters + kRagdolls);
    if (static_cast<int>(doomed_.size()) != kRagdolls)
      return fmt::format("Only {} zombies have a health component to kill.", doomed_.size());
    if (!weapons_) return "The player has no weapon set.";
    if (!mp5_.get()) return fmt::format("The player's weapon set has no weapon at place {}.", kMp5);
    if (!armed_) return "The player's weapon set would not select the MP5.";
    return {};
  }

  // The crowd closes in under fire; then the doomed are shot dead and start to fall.
  void warmUp() {
    arena.frames(kWarmUpFrames);
    killTheDoomed();
    arena.frames(kFallFrames);
  }
  void frame() { arena.frame(); }
  void frames(int n) { arena.frames(n); }

  // Rounds the MP5 has fired so far.
  long shotsFired() const {
    const WeaponBehavior* mp5 = mp5_.get();
    return mp5 ? 1000000000L - mp5->bulletsLeft : 0;
  }
  int ragdolls() const {
    int n = 0;
    for (const Ref<CharacterDamage>& h : doomed_)
      if (const CharacterDamage* d = h.get(); d && d->ragdollActive) ++n;
    return n;
  }
  // Fighters whose strike is under way now.
  int striking() {
    std::vector<AI*> brains;
    arena.world.findAllComponents<AI>(brains);
    const float now = static_cast<float>(arena.world.time().time());
    int n = 0;
    for (const AI* b : brains)
      if (b->isActiveAndEnabled() && b->attackTime > now) ++n;
    return n;
  }
  // Fighters that see the player now (in a packed crowd the front rings hide it from the rest).
  int engaged() const { return arena.engaged(); }
  // Fighters with a target, seen or not (the player or its lean object: nothing else is there to fight).
  int hunting() const {
    std::vector<AI*> brains;
    arena.world.findAllComponents<AI>(brains);
    int n = 0;
    for (const AI* b : brains)
      if (b->isActiveAndEnabled() && b->target) ++n;
    return n;
  }
  float playerHealth() const { return arena.player ? arena.player->hitPoints : 0.f; }

  SurvivalArena arena;

 private:
  void killTheDoomed() {
    SceneObject& player = arena.player->object();
    for (const Ref<CharacterDamage>& ref : doomed_) {
      CharacterDamage* h = ref.get();
      if (!h) continue;
      const glm::vec3 at = h->object().placement().position();
      const glm::vec3 from = player.placement().position();
      const glm::vec3 dir = glm::length(at - from) > 0 ? glm::normalize(at - from) : glm::vec3(0, 0, 1);
      h->ApplyDamage(2.f * h->hitPoints + 1.f, dir, from, Ref<SceneObject>(player), true, false);
    }
  }

  std::vector<Ref<CharacterDamage>> doomed_;
  PlayerWeapons* weapons_ = nullptr;
  Ref<WeaponBehavior> mp5_;
  bool armed_ = false;
};

}  // namespace sd::test
