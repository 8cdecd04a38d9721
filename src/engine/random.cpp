/*
 * Turns a seed into a repeatable stream of numbers. Both range overloads draw from the same two
 * state words, so the order of calls decides the results; an empty integer range draws nothing.
 */
#include "engine/random.h"

namespace sd {

namespace {
std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
  // Each call advances seed, so the two words differ and cannot both be zero, a state next would
  // never leave.
  state_[0] = splitMix(seed);
  state_[1] = splitMix(seed);
}

// xorshift128+: fast, small state, good enough for game dice.
std::uint64_t Random::next() {
  std::uint64_t s1 = state_[0];
  const std::uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return state_[1] + s0;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // For range(3, 7) the span is 4, and a raw draw of 10 gives 3 + 2 = 5.
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(next() % span));
}

float Random::range(float minInclusive, float maxInclusive) {
  // The top 53 bits fit a double exactly; dividing by the largest such value lets unit reach 1.
  const double unit = static_cast<double>(next() >> 11) / static_cast<double>((1ULL << 53) - 1);
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit);
}

}  // namespace sd
