#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace sd {

class SceneObject;

// The map and mode screens' display: the four monster toggles as on/off marks, and the lock over the
// non-stop button, which goes once level 60 is open.
class Maps : public Component {
 public:
  static void describe(TypeInfo<Maps>& t);

  static constexpr int kNonStopLevel = 60;

  Ref<SceneObject> UnlockNonstopmode;
  Ref<SceneObject> Easycheck, Easycheck2;            // "Easy" on / off
  Ref<SceneObject> Easyrobotcheck, Easyrobotcheck2;  // "Robot"
  Ref<SceneObject> Easygrannycheck, Easygrannycheck2;
  Ref<SceneObject> Easyaliencheck, Easyaliencheck2;

  void onFrame() override;
};

}  // namespace sd
