/*
 * Writes text onto HUD panels: show toggles the panel, steps down two levels of first children and
 * leaves setText to find the text component there.
 */
#include "damage/kill_panel.h"

#include "engine/ui/ui_elements.h"

namespace sd {

void KillPanel::show(const Ref<SceneObject>& panel, const std::string& text) {
  SceneObject* p = panel.get();
  if (!p) return;
  p->setActive(false);
  p->setActive(true);
  SceneObject* first = p->child(0);
  setText(first ? first->child(0) : nullptr, text);
}

void KillPanel::setText(SceneObject* object, const std::string& text) {
  if (!object) return;
  // HudText wins over UiText, and UiText over TextMesh3D, when an object has several.
  if (auto* hud = object->get<HudText>()) {
    hud->text = text;
  } else if (auto* ui = object->get<UiText>()) {
    ui->text = text;
  } else if (auto* mesh = object->get<TextMesh3D>()) {
    mesh->text = text;
  }
}

}  // namespace sd
