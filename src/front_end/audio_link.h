#pragma once

#include <string_view>

namespace sd {

class SceneObject;

// How the menus use an object's audio source. An object without one is skipped silently, which is what
// every caller wants for a missing optional sound.

// Enables or disables the object's AudioSource; false when it has none.
bool setAudioSourceEnabled(SceneObject& object, bool enabled);

// Plays a clip once on the object's AudioSource, alongside whatever it plays; false when there is no
// source or no clip.
bool playClipOnce(SceneObject& object, std::string_view clip);

}  // namespace sd
