#pragma once

#include <array>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class AudioService;

// A sound emitter on an object. Settings are plain fields, set in content or by code at any time (a pitch
// change takes effect from the next frame on the sounds already playing):
//   {"type": "AudioSource", "clip": "door_open", "volume": 0.75, "pitch": 1, "spatialBlend": 1,
//    "minDistance": 1, "maxDistance": 50, "linearRolloff": true, "dopplerLevel": 0,
//    "bypassEffects": true, "bypassListenerEffects": true, "bypassReverbZones": true,
//    "playOnAwake": false, "loop": false, "mute": false}
// A clip is a name; its length comes from content/sounds/<clip>.wav or an AudioClipLibrary (AudioClipTable).
//
// Timing is the engine's, in scaled game time: a sound plays for its clip length divided by the source's
// pitch (pausing the game holds it), a loop plays until stopped. play() restarts the main sound;
// playOneShot() adds a sound alongside it (up to kMaxOneShots at once; beyond that the oldest is dropped).
// isPlaying() is true while either sounds. Disabling the source or deactivating its object stops it; with
// playOnAwake it plays its clip each time it becomes enabled. A source that is not active and enabled does
// not play. Sources may be added at run time (obj.add<AudioSource>()).
//
// Needs the world's AudioService (AudioService::install); without it a source keeps no time and plays
// nothing.
class AudioSource : public Component {
 public:
  static constexpr int kMaxOneShots = 8;
  static void describe(TypeInfo<AudioSource>& t);

  std::string clip;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  bool linearRolloff = false;  // false: logarithmic roll-off
  float dopplerLevel = 1;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  bool playOnAwake = true;
  bool loop = false;
  bool mute = false;

  // Plays `clip` from its start (replacing the main sound). Nothing happens without a clip.
  void play();
  // Plays `oneShotClip` once alongside the other sounds, at volume × volumeScale; `clip` is unchanged.
  void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
  // Stops the main sound and every one-shot.
  void stop();
  bool isPlaying() const;
  // Seconds of the main clip played so far (at the source's pitch).
  float time() const;
  // Length of `clip` in seconds at pitch 1 (0 when unknown or without a service).
  float clipLength() const;

  AudioSettings settings() const;
  AudioSourceId sourceId() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioService;
  // Scripts and buttons reach the source as "Play", "PlayOneShot" (clip name, volume scale 1) and "Stop".
  void playOneShotOperation(std::string oneShotClip) { playOneShot(oneShotClip, 1.f); }
  struct Voice {
    bool active = false;
    float position = 0;  // clip seconds played up to advancedAt_
    float length = 0;
  };

  void startVoice(Voice& voice, const std::string& clipName, bool oneShot, float volumeScale);
  // Moves every voice to game time `now`; false once nothing sounds any more (called by the service).
  bool advanceTo(double now);
  bool voiceSounds(const Voice& voice, bool looping, double now) const;
  float rate() const;
  double now() const;

  Voice main_;
  std::array<Voice, kMaxOneShots> oneShots_{};
  double advancedAt_ = 0;    // game time the voice positions refer to
  bool registered_ = false;  // in the service's list of playing sources
};

}  // namespace sd
