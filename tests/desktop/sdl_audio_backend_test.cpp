/*
 * Checks how SdlAudioBackend::gains turns a sound's settings, its position and the listener's pose
 * into a left and a right volume. One test runs a table of cases past a fixed listener, the other
 * turns the listener instead. gains is static and writes through its last two arguments, so no
 * backend object is needed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/desktop/sdl_audio_backend.h"

namespace sd {
namespace {

struct GainCase {
  const char* what;
  // Mixes flat and positional volume: 0.5 at 4 m gives 0.5 * 1 + 0.5 * 0.25 = 0.625.
  float spatialBlend;
  // Logarithmic expects minDistance / distance, held at 1/11 past 11 m; Linear at 6 m expects (11
  // - 6) / (11 - 1) = 0.5.
  AudioRolloff rolloff;
  glm::vec3 position;
  bool mute;
  float left, right;
};

TEST(SdlAudioBackendGains, VolumeFollowsBlendDistanceAndSide) {
  // The listener stands at the origin facing +z, so +x is on the right. minDistance 1, maxDistance 11.
  const GainCase cases[] = {
      {"flat sound far away", 0.f, AudioRolloff::Logarithmic, {50, 0, 0}, false, 1.f, 1.f},
      {"positional, in front, within reach", 1.f, AudioRolloff::Logarithmic, {0, 0, 0.5f}, false, 1.f, 1.f},
      {"positional, 4 m ahead", 1.f, AudioRolloff::Logarithmic, {0, 0, 4}, false, 0.25f, 0.25f},
      {"positional, beyond max distance fades no further",
       1.f,
       AudioRolloff::Logarithmic,
       {0, 0, 40},
       false,
       1.f / 11,
       1.f / 11},
      {"linear roll-off, halfway", 1.f, AudioRolloff::Linear, {0, 0, 6}, false, 0.5f, 0.5f},
      {"linear roll-off, past the end is silent", 1.f, AudioRolloff::Linear, {0, 0, 20}, false, 0.f, 0.f},
      {"half blended, 4 m ahead", 0.5f, AudioRolloff::Logarithmic, {0, 0, 4}, false, 0.625f, 0.625f},
      {"hard right", 1.f, AudioRolloff::Logarithmic, {1, 0, 0}, false, 0.f, 1.f},
      {"hard left", 1.f, AudioRolloff::Logarithmic, {-1, 0, 0}, false, 1.f, 0.f},
      {"muted", 0.f, AudioRolloff::Logarithmic, {0, 0, 0}, true, 0.f, 0.f},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSettings s;
    s.spatialBlend = c.spatialBlend;
    s.rolloff = c.rolloff;
    s.minDistance = 1;
    s.maxDistance = 11;
    s.mute = c.mute;
    // No case expects -1, so an output left unwritten fails.
    float left = -1, right = -1;
    SdlAudioBackend::gains(s, 1.f, c.position, {0, 0, 0}, glm::quat(1, 0, 0, 0), left, right);
    EXPECT_NEAR(left, c.left, 1e-4f);
    EXPECT_NEAR(right, c.right, 1e-4f);
  }
}

TEST(SdlAudioBackendGains, TheListenersTurnDecidesTheSide) {
  AudioSettings s;
  s.spatialBlend = 1;
  float left = 0, right = 0;
  // Turned to face +x, a sound at +z is on the listener's left.
  const glm::quat facingPlusX = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  // The base volume of 0.5 reaches the left ear whole, so 1 m must cost nothing under the default
  // distances.
  SdlAudioBackend::gains(s, 0.5f, {0, 0, 1}, {0, 0, 0}, facingPlusX, left, right);
  EXPECT_NEAR(left, 0.5f, 1e-4f);
  EXPECT_NEAR(right, 0.f, 1e-4f);
}

}  // namespace
}  // namespace sd
