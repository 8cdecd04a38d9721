#pragma once

#include <span>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;
class Prefs;

// The dispatcher scene's controller. Every start of a level and every way back to the menus passes
// through "Loading": it silences the menu music, waits two seconds, and turns "MapAssault" into the
// level scene to open, or goes to "Menuselect" when "ExitMenu" is 1.
class Loading : public Component {
 public:
  static void describe(TypeInfo<Loading>& t);

  static constexpr float kDelaySeconds = 2.f;
  static constexpr const char* kMenus = "Menuselect";

  Ref<SceneObject> music;

  void onStart() override;

  Routine delaybegin();
  void delaybeginnow();
  void Begin2();
  void Begin2original();

  // The level scenes in "MapAssault" order, and the longer table kept for Begin2original.
  static std::span<const char* const> levelScenes();
  static std::span<const char* const> originalScenes();
  // The scene a table sends the stored keys to. A "MapAssault" outside the table would leave the player
  // on the loading screen for ever; it goes back to the menus instead, and `damaged` says so.
  static const char* dispatch(std::span<const char* const> table, const Prefs& prefs, bool& damaged);

 private:
  void dispatchWith(std::span<const char* const> table, const char* tableName);
};

}  // namespace sd
