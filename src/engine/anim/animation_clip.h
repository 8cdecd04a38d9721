#pragma once

#include <string>
#include <string_view>

namespace sd {

// How a clip behaves at its end. Default follows the player's own default wrap mode. Clamp holds the last
// pose and keeps playing until another clip of its layer replaces it (a drawer that stays open).
enum class WrapMode { Default, Once, Loop, Clamp };

// Reads "loop", "once", "clamp" or "default"; false for anything else.
bool parseWrapMode(std::string_view text, WrapMode& out);
const char* wrapModeName(WrapMode mode);

// One named clip of an AnimationPlayer: its data (length in seconds at speed 1, wrap mode, layer, speed)
// and its playback state. Nothing is skinned; a clip is a name with a length.
struct AnimationClip {
  std::string name;
  float length = 0;  // seconds at speed 1, >= 0
  WrapMode wrap = WrapMode::Default;
  int layer =
      0;  // clips on a higher layer take precedence; play/crossFade only replace clips of the same layer
  float speed = 1;

  bool playing = false;
  float time = 0;           // seconds into the clip
  float weight = 0;         // current blend weight, 0 to 1
  float targetWeight = 0;   // where a cross-fade is heading
  float fadeRate = 0;       // weight change per second while fading; 0 = no fade in progress
  long startedFrame = -1;   // the frame it was (re)started in; that frame does not advance it
  unsigned startOrder = 0;  // later starts win ties for the current clip
};

// Parses one content entry "name:length[:wrap[:layer[:speed]]]", e.g. "walk:1.2:loop:-1:1" or
// "shoot:0.8:once". Empty optional parts keep their defaults ("run:0.9::-1"). On failure returns false
// and says why in `problem`.
bool parseClipDefinition(std::string_view definition, AnimationClip& out, std::string& problem);

}  // namespace sd
