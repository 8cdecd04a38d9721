/*
 * Reports a listener to the audio service as it is switched on and off; in a world without the
 * service both calls do nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_service.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AudioListener);

void AudioListener::describe(TypeInfo<AudioListener>&) {}

void AudioListener::onEnable() {
  if (auto* audio = world().service<AudioService>()) audio->listenerEnabled(*this);
}

void AudioListener::onDisable() {
  if (auto* audio = world().service<AudioService>()) audio->listenerDisabled(*this);
}

}  // namespace sd
