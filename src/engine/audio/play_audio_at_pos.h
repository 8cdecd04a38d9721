#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class AudioSource;
class World;

// Sounds at a position, from a pool of sound objects that the audio service keeps for the scene.
// PlayClipAt takes a free pooled object (or makes one when all are busy), places it at `pos` with no
// rotation, sets its source's clip, spatial blend, minimum and maximum distance, volume and pitch, plays
// it, and deactivates the object again (back to the pool) once the clip's length in game seconds has
// passed. Settings an earlier user changed on a pooled source (loop, mute, roll-off, Doppler, bypasses,
// enabled) are put back to their defaults first. Once the pool has grown to the most sounds heard at once,
// playing allocates nothing. The pooled objects belong to the active scene and go with it.
//
// This component sits on each pooled object and times its return to the pool.
class PlayAudioAtPos : public Component {
 public:
  static void describe(TypeInfo<PlayAudioAtPos>& t);

  // Returns the source that plays; null only when the world has no AudioService.
  static AudioSource* PlayClipAt(World& world, const std::string& clip, const glm::vec3& pos, float vol,
                                 float blend, float pitch, float minDist, float maxDist);

  // Game time at which the object returns to the pool.
  double releaseAt() const { return releaseAt_; }

  void onFrame() override;

 private:
  double releaseAt_ = 0;
};

}  // namespace sd
