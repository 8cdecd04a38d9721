#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "engine/prefs.h"

// Small typed helpers over the preference store for the tests every caller repeats. Flags are tested
// either for exactly 1 or for not 0; the difference shows for stored values other than 0 and 1, so the
// helper names say which test they make.
namespace sd::game_state {

// Each helper takes a key by name or as a PrefKey; the latter keeps its cached lookup.
template <class Key>
inline bool isExactlyOne(const Prefs& prefs, const Key& key) {
  return prefs.get(key) == 1;
}

template <class Key>
inline bool isNonZero(const Prefs& prefs, const Key& key) {
  return prefs.get(key) != 0;
}

// Adds to a key. The sum saturates at the ends of the 32-bit range: a value damaged outside the game
// must not wrap a balance from huge to negative.
template <class Key>
inline void add(Prefs& prefs, const Key& key, std::int32_t delta) {
  const std::int64_t sum = static_cast<std::int64_t>(prefs.get(key)) + delta;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  prefs.set(key, static_cast<std::int32_t>(sum < lo ? lo : (sum > hi ? hi : sum)));
}

// Writes the same value to several keys, in the order given.
inline void setAll(Prefs& prefs, std::initializer_list<const char*> keys, std::int32_t value) {
  for (const char* key : keys) prefs.set(key, value);
}

}  // namespace sd::game_state
