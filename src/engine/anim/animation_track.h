#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

// The key frames of one clip for the object it sits on: a body part of a model animated by the nearest
// AnimationPlayer above it (or on the same object). Nothing is skinned: the player writes the sampled,
// blended local pose of each tracked part every frame, so a zombie built of boxes swings its legs.
//
// Content (one component per clip and part):
//   {"type": "AnimationTrack", "clip": "walk",
//    "times": [0, 0.5, 1.0],                           // seconds, ascending, at clip speed 1
//    "rotations": [[30,0,0], [-30,0,0], [30,0,0]],      // local Euler degrees per key (or empty)
//    "positions": [[0,0.9,0], [0,0.95,0], [0,0.9,0]]}   // local positions per key (or empty)
// A track with no keys, or whose rotation/position lists do not match its times, leaves the part alone
// (the player says so once in the log). Between keys poses are interpolated (positions linearly,
// rotations by slerp); before the first and after the last key the end key holds.
class AnimationTrack : public Component {
 public:
  static void describe(TypeInfo<AnimationTrack>& t);

  std::string clip;
  std::vector<float> times;
  std::vector<glm::vec3> rotations;  // Euler degrees (pitch x, yaw y, roll z)
  std::vector<glm::vec3> positions;

  // Whether the key lists fit together; `problem` says why not.
  bool valid(std::string& problem) const;
  bool hasRotation() const { return !rotations.empty(); }
  bool hasPosition() const { return !positions.empty(); }
  // The pose at `seconds` into the clip. Call only on a valid track.
  glm::quat rotationAt(float seconds) const;
  glm::vec3 positionAt(float seconds) const;
  // Both at once, finding the keys once; each is written only when the track has it.
  void sampleAt(float seconds, glm::quat& rotation, glm::vec3& position) const;
  // The same, looking first at key `hint` and the one after it (the caller keeps the key found last
  // time there): a clip playing forward then finds its keys without a search. Same result either way.
  void sampleAt(float seconds, std::size_t& hint, glm::quat& rotation, glm::vec3& position) const;

  void onCreate() override;

 private:
  // The slerp from one rotation key to the next with its angle worked out once: sampling between keys
  // then costs two sines, not an arc cosine as well. `to` is the next key on the short way round.
  struct RotationSpan {
    glm::quat to{1.f, 0.f, 0.f, 0.f};
    float angle = 0;     // radians between the keys; 0 for keys so close that they are mixed linearly
    float sinAngle = 1;  // its sine, the slerp's divisor
    bool linear = true;
  };

  // Index of the key at or before `seconds` and the fraction towards the next one.
  void locate(float seconds, std::size_t& index, float& fraction) const;
  void locateFrom(float seconds, std::size_t& hint, float& fraction) const;
  void convertKeys() const;
  glm::quat rotationBetween(std::size_t index, float fraction) const;
  mutable std::vector<glm::quat> rotationKeys_;  // converted once from the Euler degrees
  mutable std::vector<RotationSpan> spans_;      // spans_[i] runs from key i to key i + 1
};

}  // namespace sd
