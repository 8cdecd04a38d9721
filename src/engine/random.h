#pragma once

#include <cstdint>

namespace sd {

// The one seedable random source. The mapping from raw bits to ranges is our own, so a seed gives the
// same game on every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float value() { return range(0.f, 1.f); }

 private:
  std::uint64_t next();
  std::uint64_t state_[2] = {};
};

}  // namespace sd
