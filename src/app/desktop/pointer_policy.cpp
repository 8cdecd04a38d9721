/*
 * Decides on each query whether the pointer is free, from the laid-out buttons, the time scale and
 * a capture remembered since the last missed press. pressMissed starts the capture and
 * wantsFreePointer ends it.
 */
#include "app/desktop/pointer_policy.h"

#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

int PointerPolicy::pressableButtonsOnScreen(World& world, const std::vector<UiDrawItem>& layout) {
  const float w = static_cast<float>(world.screen().width);
  const float h = static_cast<float>(world.screen().height);
  int count = 0;
  for (const UiDrawItem& item : layout) {
    if (item.kind != UiItemKind::Button || !static_cast<const Button*>(item.element)->interactable) continue;
    const ScreenRect& r = item.rect;
    // Partly visible buttons count; those that only touch a screen edge or have no area do not.
    if (r.w > 0.f && r.h > 0.f && r.x < w && r.y < h && r.x + r.w > 0.f && r.y + r.h > 0.f) ++count;
  }
  return count;
}

bool PointerPolicy::wantsFreePointer(World& world, const std::vector<UiDrawItem>& layout) {
  const int buttons = pressableButtonsOnScreen(world, layout);
  // If 2 buttons were up at the click, a third ends the capture. It stays ended when that panel
  // closes, until another missed press.
  if (playCaptured_ && (world.time().timeScale() <= 0.f || !world.mainCamera() ||
                        buttons > buttonsAtCapture_ || world.activeSceneName() != captureScene_))
    playCaptured_ = false;
  if (world.time().timeScale() <= 0.f) return true;
  return buttons > 0 && !playCaptured_;
}

void PointerPolicy::pressMissed(World& world, const std::vector<UiDrawItem>& layout) {
  if (!world.mainCamera() || world.time().timeScale() <= 0.f) return;
  playCaptured_ = true;
  buttonsAtCapture_ = pressableButtonsOnScreen(world, layout);
  captureScene_ = world.activeSceneName();
}

}  // namespace sd
