// Frame overhead of the engine core: what World::step costs for objects and routines that do nothing,
// and for a crowd of NPC-like objects driving clip players and audio sources.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A component with no behaviour: it costs only the engine's own bookkeeping per frame.
class BenchIdle : public Component {
 public:
  static void describe(TypeInfo<BenchIdle>&) {}
};
SD_REGISTER_COMPONENT(BenchIdle);

// A component whose routine sleeps 0.3 s at a time, like an NPC's watch loop between sight checks.
class BenchWaiter : public Component {
 public:
  static void describe(TypeInfo<BenchWaiter>&) {}
  void onStart() override { startRoutine("watch", watch()); }
  Routine watch() {
    for (;;) co_await seconds(0.3f);
  }
};
SD_REGISTER_COMPONENT(BenchWaiter);

// An NPC's animation and sound traffic: locomotion cross-fades every frame, a footstep every 0.4 s.
class BenchWalker : public Component {
 public:
  static void describe(TypeInfo<BenchWalker>&) {}
  Ref<AnimationPlayer> anim;
  Ref<AudioSource> feet;
  int frame = 0;
  void onFrame() override {
    ++frame;
    anim->crossFade((frame / 90) % 2 ? "walk" : "idle");
    if (frame % 24 == 0) feet->playOneShot("step", 1.f);
  }
};
SD_REGISTER_COMPONENT(BenchWalker);

void warmUp(World& world) {
  for (int i = 0; i < 120; ++i) world.step(kFrame);
}

void BM_FrameIdleObjects(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) world.createObject("Idle " + std::to_string(i)).add<BenchIdle>();
  warmUp(world);
  for (auto _ : state) world.step(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameIdleObjects)->Arg(1000);

void BM_FrameWaitingRoutines(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i)
    world.createObject("Waiter " + std::to_string(i)).add<BenchWaiter>();
  warmUp(world);
  for (auto _ : state) world.step(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWaitingRoutines)->Arg(1000);

void BM_FrameAnimatedNpcs(benchmark::State& state) {
  World world;
  AudioService& audio = AudioService::install(world);
  audio.clips().define("step", 0.3f);
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& npc = world.createObject("Npc " + std::to_string(i));
    AnimationPlayer& anim = npc.add<AnimationPlayer>();
    for (const char* clip : {"idle", "walk", "run"}) anim.addClip(clip, 1.f, WrapMode::Loop, -1);
    anim.addClip("shoot", 0.6f, WrapMode::Once);
    AudioSource& feet = npc.add<AudioSource>();
    feet.playOnAwake = false;
    BenchWalker& walker = npc.add<BenchWalker>();
    walker.anim = anim;
    walker.feet = feet;
    walker.frame = i;  // spread the footsteps over the frames
  }
  warmUp(world);
  for (auto _ : state) {
    world.step(kFrame);
    // The recording backend keeps plays for the dump; a long run is not about its memory.
    if (audio.recorder()->plays().size() > 4096) audio.recorder()->clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameAnimatedNpcs)->Arg(100);

}  // namespace
}  // namespace sd
