#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

class World;

// The persistent menu-music object. It must be named "music": the menus find it by that name to switch
// its audio source on, the loading scene to switch it off. Only the first copy woken in a run survives.
class Music : public Component {
 public:
  static void describe(TypeInfo<Music>& t);
  static constexpr const char* kObjectName = "music";

  void onCreate() override;

  // Bound to a button; does nothing.
  void Rate() {}

  // The surviving music object (kept across loads) or else the scene's own "music"; null when neither
  // exists or the only one found is a copy on its way out.
  static SceneObject* findMusicObject(World& world);
};

}  // namespace sd
