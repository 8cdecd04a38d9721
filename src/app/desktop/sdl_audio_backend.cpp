/*
 * Mixes WAV sounds into the stereo float stream that SDL asks for. open starts the device, start
 * fetches a decoded clip and fills a voice, and update and setListener recompute the gains that
 * the mixer later reads. Voices are shared between the calling thread and SDL's audio thread, so
 * they are touched under the device lock, which SDL itself holds around the callback. Without an
 * open device the playing calls do nothing.
 */
#include "app/desktop/sdl_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace sd {

// The device closes first, so the callback can no longer run when the voices and clips are
// destroyed after this body.
SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// If the device fails after the subsystem started, subsystem_ stays set for the destructor, and
// device_ stays 0, which turns the other calls into no-ops.
bool SdlAudioBackend::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // 1024 frames at 48000 per second is about 21 ms per callback.
  want.samples = 1024;
  want.callback = &SdlAudioBackend::mixCallback;
  want.userdata = this;
  // No changes allowed: SDL converts to the card's own format, so the mixer always sees stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  // SDL opens a device paused; the callback runs from here on.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Returns null for a file that cannot be decoded. The null is kept in the map as well, so a bad
// file is read and reported once. Clips are held by pointer and never erased, so a voice may keep
// the address while the map grows.
const SdlAudioBackend::Clip* SdlAudioBackend::clip(std::string_view file) {
  if (auto it = clips_.find(file); it != clips_.end()) return it->second.get();
  const std::string key(file);
  std::unique_ptr<Clip> decoded;
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(key.c_str(), &wav, &data, &length)) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2, kRate) >= 0) {
      // SDL converts in place, so the buffer needs room for the largest stage: mono 16-bit sound
      // grows fourfold as stereo floats at the same rate.
      std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                                static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
      std::memcpy(buffer.data(), data, length);
      cvt.buf = buffer.data();
      cvt.len = static_cast<int>(length);
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
        decoded = std::make_unique<Clip>();
        // A stereo frame takes 8 bytes, so 384000 bytes make 48000 frames, one second. Rounding
        // down drops a partial frame.
        decoded->frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
        decoded->samples.resize(decoded->frames * 2);
        std::memcpy(decoded->samples.data(), buffer.data(), decoded->frames * 2 * sizeof(float));
      }
    }
    SDL_FreeWAV(data);
  }
  if (!decoded)
    log_.warningf("The sound file {} cannot be played ({}); it stays silent.", key, SDL_GetError());
  return clips_.emplace(key, std::move(decoded)).first->second.get();
}

// Depends on nothing but its arguments. Distance lowers both sides alike, then direction divides
// the result between them, and mute overrides both.
void SdlAudioBackend::gains(const AudioSettings& s, float volume, const glm::vec3& position,
                            const glm::vec3& listener, const glm::quat& rotation, float& left, float& right) {
  const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
  // Kept above zero because the inverse roll-off divides by a distance that can be this small.
  const float minDistance = std::max(s.minDistance, 0.001f);
  const float maxDistance = std::max(s.maxDistance, minDistance);
  const glm::vec3 offset = position - listener;
  const float distance = glm::length(offset);
  float attenuation = 1.f;
  // With distances 1 to 11, a sound 6 away gets 1 - 5/10 = 0.5. Equal limits give 1, as the lower
  // bound on the divisor avoids 0/0.
  if (s.rolloff == AudioRolloff::Linear) {
    attenuation = 1.f - (std::clamp(distance, minDistance, maxDistance) - minDistance) /
                            std::max(maxDistance - minDistance, 0.001f);
  } else {
    // Inverse distance: full within minDistance, fading no further past maxDistance.
    attenuation = minDistance / std::clamp(distance, minDistance, maxDistance);
  }
  // Blend moves from flat to fully distance-based: blend 0.5 with attenuation 0.2 gives 0.6 of the
  // volume.
  const float gain = std::max(volume, 0.f) * (1.f - blend + blend * attenuation);
  float pan = 0.f;  // -1 left, 1 right
  // On top of the listener there is no direction to normalise, so the sound stays centred.
  if (distance > 1e-4f) pan = glm::dot(offset / distance, rotation * glm::vec3(1, 0, 0)) * blend;
  // Equal power: a centred sound keeps full level on both sides.
  const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
  // Centred, both sides come to 0.7071 * 1.4142 = 1. Fully right, the left falls to 0 and the
  // right is cut from 1.41 to 1, so the nearer side never rises above the gain.
  left = gain * std::min(std::cos(angle) * 1.41421356f, 1.f);
  right = gain * std::min(std::sin(angle) * 1.41421356f, 1.f);
  if (s.mute) left = right = 0.f;
}

// Call with the device locked, since the mixer reads these results. Pitch 0 holds a voice at its
// place, and a negative pitch counts as 0.
void SdlAudioBackend::refresh(Voice& v) const {
  gains(v.settings, v.settings.volume * v.volumeScale, v.position, listenerPosition_, listenerRotation_,
        v.left, v.right);
  v.rate = std::clamp(v.settings.pitch, 0.f, 4.f);
}

void SdlAudioBackend::start(const AudioPlay& play) {
  if (!device_ || play.file.empty()) return;
  // Decoding happens before the lock, so a slow file read does not hold up the audio thread.
  const Clip* c = clip(play.file);
  if (!c || c->frames == 0) return;
  SDL_LockAudioDevice(device_);
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    // A source's main sound replaces the one it had.
    if (!play.oneShot && v.active && !v.oneShot && v.source == play.source) v.active = false;
    // Tested after the replacement above, so the voice just freed can be taken at once.
    if (!slot && !v.active) slot = &v;
  }
  if (!slot)  // every voice busy: the oldest one gives way
    slot = &*std::min_element(voices_.begin(), voices_.end(),
                              [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; });
  Voice& v = *slot;
  v.active = true;
  v.oneShot = play.oneShot;
  v.source = play.source;
  v.clip = c;
  v.frame = 0;
  v.volumeScale = play.volumeScale;
  v.settings = play.settings;
  v.position = play.position;
  // A running count rather than a time, so the smallest value marks the oldest voice.
  v.startedAt = ++starts_;
  refresh(v);
  SDL_UnlockAudioDevice(device_);
}

// Ends the source's one-shots as well as its main sound.
void SdlAudioBackend::stop(AudioSourceId source) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_)
    if (v.active && v.source == source) v.active = false;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setListener(const glm::vec3& position, const glm::quat& rotation) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  listenerPosition_ = position;
  listenerRotation_ = rotation;
  // Gains are stored per voice, so a moved listener means recomputing every active one.
  for (Voice& v : voices_)
    if (v.active) refresh(v);
  SDL_UnlockAudioDevice(device_);
}

// The volumeScale given at start stays in force; position and settings are replaced.
void SdlAudioBackend::update(AudioSourceId source, const glm::vec3& position, const AudioSettings& settings) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_)
    if (v.active && v.source == source) {
      v.position = position;
      const bool loop = v.settings.loop;
      v.settings = settings;
      if (v.oneShot) v.settings.loop = loop;  // a one-shot never takes on the source's looping
      refresh(v);
    }
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::mixCallback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->mix(reinterpret_cast<float*>(stream),
                                           bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioBackend::mix(float* out, int frames) {
  // Voices add to the buffer, so it has to begin as silence.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.f);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const float* s = v.clip->samples.data();
    const auto count = static_cast<double>(v.clip->frames);
    for (int i = 0; i < frames; ++i) {
      // Checked before each read, so the position is always inside the clip when samples are
      // fetched.
      if (v.frame >= count) {
        if (!v.settings.loop) {
          v.active = false;
          break;
        }
        // Keeps the overshoot, so loops stay in time: 102.5 in a clip of 100 frames continues at
        // 2.5.
        v.frame = std::fmod(v.frame, count);
      }
      // Linear interpolation between neighbouring frames keeps pitched sounds smooth.
      const auto at = static_cast<std::size_t>(v.frame);
      // Past the last frame a loop blends into its first frame, while other sounds hold the last
      // one.
      const std::size_t next = at + 1 < v.clip->frames ? at + 1 : (v.settings.loop ? 0 : at);
      const auto t = static_cast<float>(v.frame - static_cast<double>(at));
      out[2 * i] += (s[2 * at] + (s[2 * next] - s[2 * at]) * t) * v.left;
      out[2 * i + 1] += (s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * t) * v.right;
      // A rate of 2 passes through the clip in half the time, an octave higher.
      v.frame += v.rate;
    }
  }
  // Several loud voices can add up beyond the range of the output.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace sd
