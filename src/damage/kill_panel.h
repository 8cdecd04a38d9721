#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/scene_object.h"

namespace sd {

// The kill panels of the HUD (`Score`, `ScoreGranny` of the player) and the granny counter: a panel is
// switched off and on again so its appearance restarts, and its text sits on the first child of its first
// child (the counter's on its first child). Missing objects or texts are skipped.
class KillPanel {
 public:
  // Restarts the panel and shows `text` on it.
  static void show(const Ref<SceneObject>& panel, const std::string& text);
  // Sets the text of the first text element (HUD, UI or 3D text) on the object.
  static void setText(SceneObject* object, const std::string& text);
};

}  // namespace sd
