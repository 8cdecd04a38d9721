#include "damage/breakable_object.h"

#include "damage/kill_panel.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/play_audio_at_pos.h"
#include "engine/fx/particle_emitter.h"
#include "engine/text_format.h"
#include "engine/world.h"
#include "game_state/keys.h"
#include "game_state/store.h"
#include "npc/ai.h"
#include "player/camera_control.h"
#include "player/fps_player.h"

namespace sd {

SD_REGISTER_COMPONENT(BreakableObject);

void BreakableObject::describe(TypeInfo<BreakableObject>& t) {
  t.field("hitPoints", &BreakableObject::hitPoints)
      .field("breakParticles", &BreakableObject::breakParticles)
      .field("broken", &BreakableObject::broken)
      .field("myTransform", &BreakableObject::myTransform)
      .field("sloMoKillChance", &BreakableObject::sloMoKillChance)
      .field("AIComponent", &BreakableObject::AIComponent)
      .field("robot", &BreakableObject::robot)
      .op("ApplyDamage", &BreakableObject::ApplyDamage);
}

void BreakableObject::onStart() {
  myTransform = &object();
  hitPoints = 50.f;
  breakParticles = object().get<ParticleEmitter>();
  if (!AIComponent) AIComponent = object().get<AI>();
}

void BreakableObject::ApplyDamage(float damage, bool isgranny) {
  hitPoints -= damage;
  if (hitPoints > 0.f || broken) return;
  // The debris outlives the prop: particles finish their flight after their emitter is gone.
  if (ParticleEmitter* debris = breakParticles.get()) debris->setEmission(true);
  if (AudioSource* sound = object().get<AudioSource>()) {
    const float scale = time().timeScale();
    sound->pitch = random().range(0.95f * scale, scale);
    // The prop is gone at the end of this frame and its own source with it, so the break is heard from a
    // pooled sound object at the same place, with the source's settings.
    if (!sound->clip.empty())
      PlayAudioAtPos::PlayClipAt(world(), sound->clip, object().placement().position(), sound->volume,
                                 sound->spatialBlend, sound->pitch, sound->minDistance, sound->maxDistance);
  }
  breakApart(isgranny);
  broken = true;
}

void BreakableObject::breakApart(bool isgranny) {
  FPSPlayer* player = CameraControl::mainPlayer(world());
  if (player) player->Destroysound();
  const bool scoring = prefs().get(keys::FREEMODE) == 0 && prefs().get(keys::SurvivalMode) == 0 && !robot &&
                       prefs().get(keys::EndLevel) == 0;
  if (scoring) {
    static constexpr int kRewards[] = {50, 100, 150};
    const int reward = kRewards[random().range(0, 3)];
    if (player) KillPanel::show(isgranny ? player->ScoreGranny : player->Score, formatText("+{}", reward));
    game_state::add(prefs(), keys::GoldLevel, reward);
  }
  // Slow motion only for the player's own smashing.
  if (!isgranny && random().value() <= sloMoKillChance && player)
    player->startRoutine("ActivateBulletTime", player->ActivateBulletTime(1.f));
  world().destroy(object());
}

}  // namespace sd
