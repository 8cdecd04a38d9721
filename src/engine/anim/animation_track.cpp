/*
 * Turns one object's key frames for a clip into a local rotation and position at a given time. A
 * search of the key times yields a key index and a fraction towards the next key, and both
 * channels are interpolated from that pair. Rotations go through cached quaternions and slerp data
 * built from the Euler degrees, while positions are read straight from their list. The searches
 * read the first and last time unguarded, so the lists must satisfy valid() before sampling.
 */
#include "engine/anim/animation_track.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

namespace sd {

SD_REGISTER_COMPONENT(AnimationTrack);

void AnimationTrack::describe(TypeInfo<AnimationTrack>& t) {
  t.field("clip", &AnimationTrack::clip)
      .field("times", &AnimationTrack::times)
      .field("rotations", &AnimationTrack::rotations)
      .field("positions", &AnimationTrack::positions);
}

bool AnimationTrack::valid(std::string& problem) const {
  if (times.empty()) {
    problem = "has no key times";
    return false;
  }
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Equal neighbouring times pass, which lets a pose jump: with times 0, 0.5, 0.5, 1 a sample at
    // 0.5 lands on the later of the two keys. The finite test is needed too, since comparisons
    // with NaN are false.
    if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1])) {
      problem = fmt::format("has key time {} out of order or not a number", i);
      return false;
    }
  }
  if (!rotations.empty() && rotations.size() != times.size()) {
    problem = fmt::format("has {} rotations for {} key times", rotations.size(), times.size());
    return false;
  }
  if (!positions.empty() && positions.size() != times.size()) {
    problem = fmt::format("has {} positions for {} key times", positions.size(), times.size());
    return false;
  }
  if (rotations.empty() && positions.empty()) {
    problem = "has neither rotations nor positions";
    return false;
  }
  return true;
}

void AnimationTrack::onCreate() {
  convertKeys();
}

// Rebuilds both caches from nothing, so it can run more than once. There is one span fewer than
// keys, and the empty case is handled apart to keep the unsigned subtraction from wrapping.
void AnimationTrack::convertKeys() const {
  rotationKeys_.clear();
  rotationKeys_.reserve(rotations.size());
  for (const glm::vec3& degrees : rotations) rotationKeys_.push_back(glm::quat(glm::radians(degrees)));
  // The same steps as glm::slerp, less the part that depends on the fraction, so a sample matches it.
  spans_.assign(rotationKeys_.empty() ? 0 : rotationKeys_.size() - 1, RotationSpan{});
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    const glm::quat& from = rotationKeys_[i];
    RotationSpan& span = spans_[i];
    span.to = rotationKeys_[i + 1];
    float cosTheta = glm::dot(from, span.to);
    // A quaternion and its negative are the same rotation. For keys at 0 and 270 degrees about one
    // axis the dot product is -0.71; negating the target gives 0.71 and an angle of 45 degrees,
    // half of the 90 degree turn the other way.
    if (cosTheta < 0) {  // the long way round: turn the other way
      span.to = -span.to;
      cosTheta = -cosTheta;
    }
    // Near a cosine of 1 the slerp would divide by almost 0, and a cosine rounded above 1 would
    // make acos return NaN.
    span.linear = cosTheta > 1.f - glm::epsilon<float>();
    if (!span.linear) {
      span.angle = std::acos(cosTheta);
      span.sinAngle = std::sin(span.angle);
    }
  }
}

void AnimationTrack::locate(float seconds, std::size_t& index, float& fraction) const {
  fraction = 0;
  if (seconds <= times.front()) {
    index = 0;
    return;
  }
  if (seconds >= times.back()) {
    index = times.size() - 1;
    return;
  }
  // With times 0, 0.5, 1 and a sample at 0.75, the first later key is 2, so index is 1 and
  // fraction is 0.25 / 0.5 = 0.5.
  const auto next = std::upper_bound(times.begin(), times.end(), seconds);
  index = static_cast<std::size_t>(next - times.begin()) - 1;
  const float span = times[index + 1] - times[index];
  fraction = span > 0 ? (seconds - times[index]) / span : 0.f;
}

void AnimationTrack::locateFrom(float seconds, std::size_t& hint, float& fraction) const {
  fraction = 0;
  const std::size_t n = times.size();
  if (seconds <= times.front()) {
    hint = 0;
    return;
  }
  if (seconds >= times.back()) {
    hint = n - 1;
    return;
  }
  // The key at or before `seconds` is the last whose time is not above it, as the search finds it.
  std::size_t i = hint;
  const auto spans = [&](std::size_t k) {
    return k + 1 < n && times[k] <= seconds && seconds < times[k + 1];
  };
  if (!spans(i)) {
    // From hint 0 in times 0, 0.5, 1, a sample at 0.6 matches key 1 here; a larger jump or a step
    // back needs the search.
    if (spans(i + 1))
      ++i;
    else
      i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), seconds) - times.begin()) - 1;
  }
  hint = i;
  if (i + 1 >= n) return;  // a time that is not a number: the last key holds
  const float span = times[i + 1] - times[i];
  fraction = span > 0 ? (seconds - times[i]) / span : 0.f;
}

glm::quat AnimationTrack::rotationBetween(std::size_t i, float f) const {
  // onCreate converts the keys; a track made in code and sampled before it went live converts here.
  if (rotationKeys_.size() != rotations.size()) convertKeys();
  // The last key has no span after it, so it must return before spans_ is read.
  if (f <= 0 || i + 1 >= rotationKeys_.size()) return rotationKeys_[i];
  const glm::quat& from = rotationKeys_[i];
  const RotationSpan& span = spans_[i];
  if (span.linear)
    return glm::quat(glm::mix(from.w, span.to.w, f), glm::mix(from.x, span.to.x, f),
                     glm::mix(from.y, span.to.y, f), glm::mix(from.z, span.to.z, f));
  return (std::sin((1.f - f) * span.angle) * from + std::sin(f * span.angle) * span.to) / span.sinAngle;
}

glm::quat AnimationTrack::rotationAt(float seconds) const {
  std::size_t i;
  float f;
  locate(seconds, i, f);
  return rotationBetween(i, f);
}

glm::vec3 AnimationTrack::positionAt(float seconds) const {
  std::size_t i;
  float f;
  locate(seconds, i, f);
  if (f <= 0 || i + 1 >= positions.size()) return positions[i];
  return glm::mix(positions[i], positions[i + 1], f);
}

void AnimationTrack::sampleAt(float seconds, glm::quat& rotation, glm::vec3& position) const {
  std::size_t i;
  float f;
  locate(seconds, i, f);
  if (hasRotation()) rotation = rotationBetween(i, f);
  if (hasPosition())
    position =
        f <= 0 || i + 1 >= positions.size() ? positions[i] : glm::mix(positions[i], positions[i + 1], f);
}

void AnimationTrack::sampleAt(float seconds, std::size_t& hint, glm::quat& rotation,
                              glm::vec3& position) const {
  float f;
  locateFrom(seconds, hint, f);
  // One index serves both lists because valid() requires each non-empty one to be as long as
  // times.
  const std::size_t i = hint;
  if (hasRotation()) rotation = rotationBetween(i, f);
  if (hasPosition())
    position =
        f <= 0 || i + 1 >= positions.size() ? positions[i] : glm::mix(positions[i], positions[i + 1], f);
}

}  // namespace sd
