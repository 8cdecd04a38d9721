#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace sd {

class Log;

// Plays the engine's sounds on the sound card. Clips are WAV files, decoded on first play into stereo
// floats at the device's rate and kept; a sound without a file stays silent. Each playing sound is a voice
// whose loudness and left/right balance follow its source's volume, spatial blend, distance roll-off and
// place around the listener. The mixer runs on SDL's audio thread; voices change under the device lock.
class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kVoices = 64;
  static constexpr int kRate = 48000;

  explicit SdlAudioBackend(Log& log) : log_(log) {}
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // False with a sentence when there is no sound device.
  bool open(std::string& error);

  void start(const AudioPlay& play) override;
  void stop(AudioSourceId source) override;
  void setListener(const glm::vec3& position, const glm::quat& rotation) override;
  void update(AudioSourceId source, const glm::vec3& position, const AudioSettings& settings) override;

  // Left and right gains of a sound with these settings at `position`, heard by a listener at
  // `listener` facing along `rotation` (the right ear on the listener's +x).
  static void gains(const AudioSettings& settings, float volume, const glm::vec3& position,
                    const glm::vec3& listener, const glm::quat& rotation, float& left, float& right);

 private:
  struct Clip {
    std::vector<float> samples;  // interleaved stereo at kRate
    std::size_t frames = 0;
  };
  struct Voice {
    bool active = false;
    bool oneShot = false;
    AudioSourceId source = 0;
    const Clip* clip = nullptr;
    double frame = 0;  // play position in clip frames
    float volumeScale = 1;
    AudioSettings settings;
    glm::vec3 position{0.f};
    float left = 0, right = 0, rate = 1;  // read by the mixer
    std::uint64_t startedAt = 0;
  };

  const Clip* clip(std::string_view file);
  void refresh(Voice& v) const;
  static void mixCallback(void* self, Uint8* stream, int bytes);
  void mix(float* out, int frames);

  Log& log_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Found by the file name as given, so a repeated sound costs no allocation.
  std::unordered_map<std::string, std::unique_ptr<Clip>, NameHash, std::equal_to<>> clips_;
  std::array<Voice, kVoices> voices_{};
  glm::vec3 listenerPosition_{0.f};
  glm::quat listenerRotation_{1.f, 0.f, 0.f, 0.f};
  std::uint64_t starts_ = 0;
};

}  // namespace sd
