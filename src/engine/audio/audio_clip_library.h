#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class AudioClipTable;

// Clip lengths given in content, for clips that have no WAV file under content/sounds/ (a file, when there
// is one, gives the length instead):
//   {"type": "AudioClipLibrary", "clips": ["zombie_alert:1.4", "footstep_01:0.3"]}
// Each entry is "name:seconds". Bad entries are reported in the log by object and entry and left out.
// The lengths hold for the whole world from the moment the library's object is first active; put the library
// ahead of the objects whose sources play on awake, or those first plays are reported as unknown clips.
class AudioClipLibrary : public Component {
 public:
  static void describe(TypeInfo<AudioClipLibrary>& t);

  std::vector<std::string> clips;

  void onCreate() override;
  // Writes the valid entries into a clip table (the audio service calls this when it is installed late).
  void defineClips(AudioClipTable& table);
};

}  // namespace sd
