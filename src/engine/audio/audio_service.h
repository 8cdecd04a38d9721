#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip_table.h"
#include "engine/ref.h"
#include "engine/service.h"

namespace sd {

class AudioListener;

class AudioSource;
class NullAudioBackend;
class PlayAudioAtPos;

// The world's audio: the clip table, the backend that renders sounds, and the time keeping of every
// playing AudioSource (moved on at the end of each frame; finished sources are stopped in the backend).
// Each frame it also hands the backend the listener (the main camera) and the playing sources' positions.
//
// Install once per world, before anything plays:  AudioService::install(world);          // null backend
//                                                 AudioService::install(world, std::move(sdlBackend));
// Find it with world.service<AudioService>().
class AudioService : public Service {
 public:
  // Adds the service unless the world has one; a given backend replaces the current one. Also takes in the
  // clip lengths of AudioClipLibrary components that are already in the world.
  static AudioService& install(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  // Length of a clip in seconds at pitch 1; 0 when the world has no audio service or the clip is unknown.
  static float clipLengthIn(World& world, std::string_view clip);

  AudioService(World& world, std::unique_ptr<AudioBackend> backend);
  ~AudioService() override;

  AudioBackend& backend() { return *backend_; }
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // The recording backend when that is the one in use (tests, headless), else null.
  NullAudioBackend* recorder() const;

  AudioClipTable& clips() { return clips_; }
  // `asker` (may be null) is named in the one-time report of an unknown clip.
  const AudioClipTable::Clip& clip(std::string_view name, const SceneObject* asker = nullptr);
  float clipLength(std::string_view name, const SceneObject* asker = nullptr) {
    return clip(name, asker).length;
  }
  std::size_t playingCount() const { return playing_.size(); }

  // Listeners that are enabled and active, in the order they were switched on; the first one hears.
  void listenerEnabled(AudioListener& listener);
  void listenerDisabled(AudioListener& listener);

  void sceneLoaded(World& world) override;
  void present(World& world) override;
  void frameEnd(World& world) override;

 private:
  friend class AudioSource;
  friend class PlayAudioAtPos;
  struct Playing {
    Ref<AudioSource> source;
    AudioSourceId id = 0;
  };

  void startSound(AudioSource& source, const AudioPlay& play);
  void stopSource(AudioSource& source);

  World& world_;
  std::unique_ptr<AudioBackend> backend_;
  AudioClipTable clips_;
  std::vector<Playing> playing_;
  std::vector<Ref<PlayAudioAtPos>> soundPool_;
  std::vector<Ref<AudioListener>> listeners_;  // objects of the "sound at a position" routine
};

}  // namespace sd
