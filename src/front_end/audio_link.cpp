/*
 * Both helpers look up the AudioSource afresh on each call and keep no state between calls.
 */
#include "front_end/audio_link.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene_object.h"

namespace sd {

bool setAudioSourceEnabled(SceneObject& object, bool enabled) {
  auto* source = object.get<AudioSource>();
  if (!source) return false;
  source->setEnabled(enabled);
  return true;
}

bool playClipOnce(SceneObject& object, std::string_view clip) {
  if (clip.empty()) return false;
  auto* source = object.get<AudioSource>();
  if (!source) return false;
  // The view need not be null-terminated, so the name is copied into a string.
  source->playOneShot(std::string(clip));
  return true;
}

}  // namespace sd
