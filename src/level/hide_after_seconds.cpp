/*
 * Each enable starts a routine that waits, then switches the object off.
 */
#include "level/hide_after_seconds.h"

#include "engine/scene_object.h"

namespace sd {

SD_REGISTER_COMPONENT(HideAfterSeconds);

void HideAfterSeconds::describe(TypeInfo<HideAfterSeconds>& t) {
  t.field("seconds", &HideAfterSeconds::seconds).op("hideLater", &HideAfterSeconds::hideLater);
}

void HideAfterSeconds::onEnable() {
  startRoutine("hideLater", hideLater());
}

Routine HideAfterSeconds::hideLater() {
  // The sd:: is needed: plain seconds here means the float field.
  co_await sd::seconds(seconds);
  object().setActive(false);
}

}  // namespace sd
