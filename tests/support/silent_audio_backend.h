#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_backend.h"

namespace sd::test {

// Plays nothing and keeps nothing: the recording backend grows its list of plays, a device does not, so
// allocation counts use this one.
class SilentAudioBackend : public AudioBackend {
 public:
  void start(const AudioPlay&) override {}
  void stop(AudioSourceId) override {}
  void setListener(const glm::vec3&, const glm::quat&) override {}
};

}  // namespace sd::test
