/*
 * Plays a clip at a point in the world through pooled objects, each holding an AudioSource and
 * this component. PlayClipAt takes an inactive object or creates one, resets it, starts the sound
 * and sets releaseAt_. onFrame switches the object off at that time, and being inactive is what
 * marks it as free.
 */
#include "engine/audio/play_audio_at_pos.h"

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(PlayAudioAtPos);

void PlayAudioAtPos::describe(TypeInfo<PlayAudioAtPos>&) {}

AudioSource* PlayAudioAtPos::PlayClipAt(World& world, const std::string& clip, const glm::vec3& pos,
                                        float vol, float blend, float pitch, float minDist, float maxDist) {
  AudioService* service = world.service<AudioService>();
  if (!service) return nullptr;

  // A free pooled object: inactive and not on its way out. Objects gone with their scene leave the pool.
  std::vector<Ref<PlayAudioAtPos>>& pool = service->soundPool_;
  // The loop below follows each reference without a check, so empty ones have to go first.
  std::erase_if(pool,
                [](const Ref<PlayAudioAtPos>& r) { return r.empty() || r->object().markedForDestruction(); });
  PlayAudioAtPos* pooled = nullptr;
  for (const Ref<PlayAudioAtPos>& r : pool) {
    if (!r->object().activeSelf()) {
      pooled = r.get();
      break;
    }
  }
  if (!pooled) {
    SceneObject& object = world.createObject("PlayAudioAtPos");
    AudioSource& source = object.add<AudioSource>();
    // Otherwise switching a pooled object on would start its previous clip before the new settings
    // are in.
    source.playOnAwake = false;
    pooled = &object.add<PlayAudioAtPos>();
    pool.push_back(Ref<PlayAudioAtPos>(pooled));
  }

  SceneObject& object = pooled->object();
  object.placement().setPosition(pos);
  object.placement().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Has to come before play, which does nothing on an inactive object.
  object.setActive(true);
  AudioSource* source = object.get<AudioSource>();
  // Whatever an earlier user changed on the returned source does not carry over to this sound.
  source->setEnabled(true);
  source->loop = false;
  source->mute = false;
  source->linearRolloff = false;
  source->dopplerLevel = 1;
  source->bypassEffects = source->bypassListenerEffects = source->bypassReverbZones = false;
  source->clip = clip;
  source->spatialBlend = blend;
  source->minDistance = minDist;
  source->maxDistance = maxDist;
  source->volume = vol;
  source->pitch = pitch;
  source->play();
  // Uses the clip length at pitch 1, whatever pitch was given: 1.4 s started at game time 10 is
  // released at 11.4. An unknown clip has length 0 and is released at the next onFrame.
  pooled->releaseAt_ = world.time().time() + source->clipLength();
  // The source stays in the pool, so after release the same pointer may be playing another
  // caller's sound.
  return source;
}

void PlayAudioAtPos::onFrame() {
  // Deactivating the object also ends anything its source is still playing, such as a loop the
  // caller turned on.
  if (time().time() >= releaseAt_) object().setActive(false);
}

}  // namespace sd
