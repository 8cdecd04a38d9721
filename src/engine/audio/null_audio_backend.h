#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace sd {

// What one play looked like, as kept by the null backend.
struct AudioPlayRecord {
  std::string source;  // path of the source's object ("/Zombie")
  std::string clip;
  bool oneShot = false;
  float volumeScale = 1;
  float volume = 1;  // settings.volume × volumeScale
  double gameTime = 0;
  glm::vec3 position{0.f};
  AudioSettings settings;
};

// A silent backend that records every play: tests read plays(), the automation dump takes the records
// since its last dump. The list is bounded: past kMaxRecords the older half (and at least everything taken
// already) is dropped from plays(); droppedCount() says how many records went.
class NullAudioBackend : public AudioBackend {
 public:
  static constexpr std::size_t kMaxRecords = 20000;

  // The whole bounded list is set aside up front (address space only until used): a run that reaches a
  // new most-ever count of plays in some later frame then never reaches for the heap.
  NullAudioBackend() { records_.reserve(kMaxRecords); }

  void start(const AudioPlay& play) override;
  void stop(AudioSourceId source) override;
  void setListener(const glm::vec3& position, const glm::quat& rotation) override;

  const std::vector<AudioPlayRecord>& plays() const { return records_; }
  // Appends the records not taken before to `out`.
  void takeNewPlays(std::vector<AudioPlayRecord>& out);
  std::vector<AudioPlayRecord> takeNewPlays();
  void clear();
  std::size_t droppedCount() const { return dropped_; }
  std::size_t stopCount() const { return stops_; }
  const glm::vec3& listenerPosition() const { return listenerPosition_; }

 private:
  std::vector<AudioPlayRecord> records_;
  std::size_t taken_ = 0;  // records_[0, taken_) were handed out already
  std::size_t dropped_ = 0;
  std::size_t stops_ = 0;
  glm::vec3 listenerPosition_{0.f};
};

}  // namespace sd
