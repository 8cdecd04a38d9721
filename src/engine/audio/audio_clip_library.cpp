/*
 * Turns the "name:seconds" strings set in content into clip lengths in the audio service's table.
 * onCreate writes them when the world already has a service; a service installed later calls
 * defineClips itself, so either order works.
 */
#include "engine/audio/audio_clip_library.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "engine/audio/audio_clip_table.h"
#include "engine/audio/audio_service.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(AudioClipLibrary);

void AudioClipLibrary::describe(TypeInfo<AudioClipLibrary>& t) {
  t.field("clips", &AudioClipLibrary::clips);
}

void AudioClipLibrary::onCreate() {
  if (AudioService* service = world().service<AudioService>()) defineClips(service->clips());
}

void AudioClipLibrary::defineClips(AudioClipTable& table) {
  for (const std::string& entry : clips) {
    // Splits at the last colon, so "ui:click:0.5" gives the name "ui:click" and 0.5 seconds.
    const std::size_t colon = entry.rfind(':');
    const std::string_view name = std::string_view(entry).substr(0, colon);
    float seconds = -1;
    if (colon != std::string::npos) {
      const char* begin = entry.data() + colon + 1;
      const char* end = entry.data() + entry.size();
      auto [ptr, ec] = std::from_chars(begin, end, seconds);
      // The number has to use up the rest of the entry: "door:1.4s" stops at the s and becomes -1,
      // as do "door:" and "door:inf".
      if (ec != std::errc() || ptr != end || !std::isfinite(seconds)) seconds = -1;
    }
    if (colon == std::string::npos || name.empty() || seconds < 0) {
      log().warningf(
          "AudioClipLibrary on {}: the entry \"{}\" is not \"name:seconds\" with a length of 0 seconds "
          "or more; it is left out.",
          object().path(), entry);
      continue;
    }
    table.define(name, seconds);
  }
}

}  // namespace sd
