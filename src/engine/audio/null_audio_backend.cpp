/*
 * Records each play in a bounded list instead of making sound, and counts stops. takeNewPlays
 * hands out the records from taken_ onward and moves that mark to the end, so none is handed out
 * twice.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>

#include "engine/scene_object.h"

namespace sd {

void NullAudioBackend::start(const AudioPlay& play) {
  // With 20000 records and 15000 taken, those 15000 go. With only 5000 taken, 10000 go, and half
  // of them were never handed out.
  if (records_.size() >= kMaxRecords) {
    // Drop what was already taken, and at least the older half so that dropping stays rare.
    const std::size_t drop = std::max(taken_, records_.size() / 2);
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    taken_ = taken_ > drop ? taken_ - drop : 0;
    dropped_ += drop;
  }
  AudioPlayRecord& r = records_.emplace_back();
  if (play.object) r.source = play.object->path();
  r.clip = play.clip;
  r.oneShot = play.oneShot;
  r.volumeScale = play.volumeScale;
  r.volume = play.volume;
  r.gameTime = play.gameTime;
  r.position = play.position;
  r.settings = play.settings;
}

void NullAudioBackend::stop(AudioSourceId) {
  ++stops_;
}

void NullAudioBackend::setListener(const glm::vec3& position, const glm::quat&) {
  listenerPosition_ = position;
}

void NullAudioBackend::takeNewPlays(std::vector<AudioPlayRecord>& out) {
  out.insert(out.end(), records_.begin() + static_cast<std::ptrdiff_t>(taken_), records_.end());
  taken_ = records_.size();
}

std::vector<AudioPlayRecord> NullAudioBackend::takeNewPlays() {
  std::vector<AudioPlayRecord> out;
  takeNewPlays(out);
  return out;
}

void NullAudioBackend::clear() {
  // Only the records and the mark are reset; the dropped and stop counts run on.
  records_.clear();
  taken_ = 0;
}

}  // namespace sd
