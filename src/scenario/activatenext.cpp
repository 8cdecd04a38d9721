/*
 * Switching the object on starts a one-second wait that ends by setting `interactable`; nothing
 * here clears that flag, so the button must begin non-interactable.
 */
#include "scenario/activatenext.h"

#include "engine/scene_object.h"
#include "engine/ui/ui_elements.h"

namespace sd {

SD_REGISTER_COMPONENT(activatenext);

void activatenext::describe(TypeInfo<activatenext>& t) {
  t.op("enableLater", &activatenext::enableLater);
}

void activatenext::onEnable() {
  startRoutine("enableLater", enableLater());
}

Routine activatenext::enableLater() {
  co_await seconds(1.f);
  if (auto* button = object().get<Button>()) button->interactable = true;
}

}  // namespace sd
