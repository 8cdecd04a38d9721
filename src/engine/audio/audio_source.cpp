/*
 * Keeps the time of one main sound and a fixed set of one-shot voices, and hands each start to the
 * audio service. Voice positions are not live: they hold as of advancedAt_, and the queries add
 * the time since then without changing anything. advanceTo moves all voices at once, from the
 * service at frame end and here before a voice starts. stop silences every voice and takes the
 * source off the service's list.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AudioSource);

void AudioSource::describe(TypeInfo<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("linearRolloff", &AudioSource::linearRolloff)
      .field("dopplerLevel", &AudioSource::dopplerLevel)
      .field("bypassEffects", &AudioSource::bypassEffects)
      .field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
      .field("bypassReverbZones", &AudioSource::bypassReverbZones)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::play)
      .op("PlayOneShot", &AudioSource::playOneShotOperation)
      .op("Stop", &AudioSource::stop);
}

AudioSettings AudioSource::settings() const {
  AudioSettings s;
  s.volume = volume;
  s.pitch = pitch;
  s.spatialBlend = spatialBlend;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  s.rolloff = linearRolloff ? AudioRolloff::Linear : AudioRolloff::Logarithmic;
  s.dopplerLevel = dopplerLevel;
  s.bypassEffects = bypassEffects;
  s.bypassListenerEffects = bypassListenerEffects;
  s.bypassReverbZones = bypassReverbZones;
  s.loop = loop;
  s.mute = mute;
  return s;
}

AudioSourceId AudioSource::sourceId() const {
  // Slot and generation together never repeat while the world lives.
  const HandleId h = handleId();
  // The cast comes before the shift so the generation lands in the upper 32 bits: generation 2 and
  // slot 5 give 8589934597. A reused slot thus gets a new id.
  return (static_cast<AudioSourceId>(h.generation) << 32) | h.slot;
}

double AudioSource::now() const {
  return world().time().time();
}

float AudioSource::rate() const {
  // A negative pitch plays backwards in some engines; either way the sound lasts length / |pitch|.
  return std::isfinite(pitch) ? std::fabs(pitch) : 0.f;
}

bool AudioSource::voiceSounds(const Voice& voice, bool looping, double at) const {
  if (!voice.active) return false;
  // A looping voice counts as sounding whatever its position or length.
  if (looping) return true;
  // With position 1.0, length 1.4 and pitch 2, the voice is over 0.25 s after advancedAt_, since
  // 1.0 + 0.5 is past 1.4.
  return voice.position + static_cast<float>(at - advancedAt_) * rate() < voice.length;
}

bool AudioSource::advanceTo(double at) {
  // The current pitch is applied to the whole span since the last advance, and to every voice
  // alike.
  const float played = static_cast<float>(at - advancedAt_) * rate();
  advancedAt_ = at;
  bool any = false;
  if (main_.active) {
    main_.position += played;
    if (loop) {
      // Wraps round and keeps the remainder: 1.5 in a clip of 1.4 goes on at 0.1. Length 0 is left
      // out because fmod by 0 gives NaN.
      if (main_.length > 0) main_.position = std::fmod(main_.position, main_.length);
    } else if (main_.position >= main_.length) {
      main_.active = false;
    }
    any = any || main_.active;
  }
  // One-shots ignore loop and always end at their length.
  for (Voice& v : oneShots_) {
    if (!v.active) continue;
    v.position += played;
    if (v.position >= v.length) v.active = false;
    any = any || v.active;
  }
  return any;
}

void AudioSource::startVoice(Voice& voice, const std::string& clipName, bool oneShot, float volumeScale) {
  AudioService* service = world().service<AudioService>();
  if (!service) return;
  const AudioClipTable::Clip& info = service->clip(clipName, &object());
  // This also brings advancedAt_ up to the present. After a silent spell it is old, and a voice
  // set to position 0 without this step would be charged for all the time in between.
  advanceTo(now());  // the other voices keep their place
  voice.active = true;
  voice.position = 0;
  voice.length = info.length;

  AudioPlay play;
  play.source = sourceId();
  play.object = &object();
  play.clip = clipName;
  play.file = info.file;
  play.clipLength = info.length;
  play.oneShot = oneShot;
  play.volumeScale = volumeScale;
  // The scale affects this play only: volume 0.75 with scale 0.5 is sent as 0.375, while settings
  // still carries 0.75.
  play.volume = volume * volumeScale;
  play.position = object().placement().position();
  play.gameTime = now();
  play.settings = settings();
  // Puts the source on the service's list, from where frameEnd will advance it.
  service->startSound(*this, play);
}

void AudioSource::play() {
  if (clip.empty() || !isActiveAndEnabled()) return;
  startVoice(main_, clip, false, 1.f);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
  if (oneShotClip.empty() || !isActiveAndEnabled()) return;
  // Advancing first frees the voices that have ended since the last frame, so they are reused
  // before a sounding one is cut off.
  advanceTo(now());
  // A free slot, else the one that has played longest.
  Voice* slot = &oneShots_[0];
  for (Voice& v : oneShots_) {
    if (!v.active) {
      slot = &v;
      break;
    }
    // Compares clip seconds played. With all voices busy and the furthest at 0.9, that one is
    // replaced; on a tie the earlier slot goes.
    if (v.position > slot->position) slot = &v;
  }
  startVoice(*slot, oneShotClip, true, volumeScale);
}

void AudioSource::stop() {
  main_.active = false;
  for (Voice& v : oneShots_) v.active = false;
  // Makes repeated stops harmless: onDisable followed by onDestroy reaches the backend once.
  if (!registered_) return;
  if (AudioService* service = world().service<AudioService>()) service->stopSource(*this);
  // stopSource clears the flag too; this line covers a world that has no service.
  registered_ = false;
}

bool AudioSource::isPlaying() const {
  if (!registered_) return false;
  const double at = now();
  // Worked out for the present moment, so the answer can turn false before frameEnd has taken the
  // source off the list.
  if (voiceSounds(main_, loop, at)) return true;
  for (const Voice& v : oneShots_)
    if (voiceSounds(v, false, at)) return true;
  return false;
}

float AudioSource::time() const {
  if (!voiceSounds(main_, loop, now())) return 0.f;
  // Position 1.2 plus 0.3 s at pitch 1 is 1.5, which in a loop of length 1.4 reads as 0.1.
  float t = main_.position + static_cast<float>(now() - advancedAt_) * rate();
  if (loop && main_.length > 0) t = std::fmod(t, main_.length);
  return t;
}

float AudioSource::clipLength() const {
  if (clip.empty()) return 0.f;
  // No asker is passed on, so an unknown clip first met here is reported as played by "code".
  return AudioService::clipLengthIn(world(), clip);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::onDestroy() {
  stop();
}

}  // namespace sd
