#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

class SceneObject;

// Identifies one AudioSource to a backend for as long as it exists (never reused).
using AudioSourceId = std::uint64_t;

enum class AudioRolloff { Logarithmic, Linear };

// The settings of a source at the moment a sound starts (and in later updates while it plays).
struct AudioSettings {
  float volume = 1;         // the source's volume, 0 to 1
  float pitch = 1;          // playback rate: 2 plays twice as fast and an octave higher
  float spatialBlend = 0;   // 0 heard at full volume anywhere, 1 fully positional
  float minDistance = 1;    // metres within which a positional sound is at full volume
  float maxDistance = 500;  // metres beyond which it fades no further (linear roll-off: is silent)
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
  float dopplerLevel = 1;  // 0 switches the Doppler shift off
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  bool loop = false;
  bool mute = false;  // a muted source plays on in silence
};

// One sound starting. Views and the object pointer are valid only during AudioBackend::start().
struct AudioPlay {
  AudioSourceId source = 0;
  const SceneObject* object = nullptr;  // the source's object
  std::string_view clip;                // clip name as content gives it
  std::string_view file;                // the clip's WAV file when there is one, else empty
  float clipLength = 0;                 // seconds at pitch 1 (0 when unknown)
  bool oneShot = false;   // true: plays alongside the source's other sounds; false: replaces its main sound
  float volumeScale = 1;  // a one-shot's own scale
  float volume = 1;       // what it sounds at: settings.volume × volumeScale
  glm::vec3 position{0.f};
  double gameTime = 0;  // scaled game seconds at the start
  AudioSettings settings;
};

// Where sounds go. The engine keeps all timing (what plays and for how long, in scaled game time) and tells
// the backend when a source starts a sound, when all of a source's sounds must stop, and where the listener
// and the playing sources are; a backend only renders.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void start(const AudioPlay& play) = 0;
  // Stops every sound of that source (its main sound and its one-shots).
  virtual void stop(AudioSourceId source) = 0;
  virtual void setListener(const glm::vec3& position, const glm::quat& rotation) = 0;
  // Once per frame for each source that is playing: its position and current settings (pitch, volume…).
  virtual void update(AudioSourceId, const glm::vec3& /*position*/, const AudioSettings&) {}
};

}  // namespace sd
