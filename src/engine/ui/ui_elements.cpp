/*
 * Registers the UI components, ties their field names to members for the type system, and runs a
 * button's calls. Fields that hold call lists also get checkUiCallList as their check, so a badly
 * formed entry is reported with its reason. A press comes from Ui::pressAt to click(), which
 * passes the list on to callUiOperations with the button's object as the place to search from.
 */
#include "engine/ui/ui_elements.h"

#include "engine/scene_object.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace sd {

SD_REGISTER_COMPONENT(UiCanvas);
SD_REGISTER_COMPONENT(HudText);
SD_REGISTER_COMPONENT(UiText);
SD_REGISTER_COMPONENT(TextMesh3D);
SD_REGISTER_COMPONENT(UiImage);
SD_REGISTER_COMPONENT(Scrollbar);
SD_REGISTER_COMPONENT(Button);

void UiCanvas::describe(TypeInfo<UiCanvas>& t) {
  t.field("referenceHeight", &UiCanvas::referenceHeight)
      .field("referenceWidth", &UiCanvas::referenceWidth)
      .field("sortOrder", &UiCanvas::sortOrder);
}

void HudText::describe(TypeInfo<HudText>& t) {
  t.field("text", &HudText::text)
      .field("viewportPosition", &HudText::viewportPosition)
      .field("pixelOffset", &HudText::pixelOffset)
      .field("fontSize", &HudText::fontSize)
      .field("color", &HudText::color)
      .field("anchor", &HudText::anchor);
}

void UiText::describe(TypeInfo<UiText>& t) {
  t.field("text", &UiText::text)
      .field("fontSize", &UiText::fontSize)
      .field("color", &UiText::color)
      .field("alignment", &UiText::alignment);
}

void TextMesh3D::describe(TypeInfo<TextMesh3D>& t) {
  t.field("text", &TextMesh3D::text)
      .field("color", &TextMesh3D::color)
      .field("characterSize", &TextMesh3D::characterSize)
      .field("fontSize", &TextMesh3D::fontSize);
}

void UiImage::describe(TypeInfo<UiImage>& t) {
  t.field("sprite", &UiImage::sprite)
      .field("color", &UiImage::color)
      .field("filled", &UiImage::filled)
      .field("fillAmount", &UiImage::fillAmount)
      .field("raycastTarget", &UiImage::raycastTarget);
}

void Scrollbar::describe(TypeInfo<Scrollbar>& t) {
  t.field("value", &Scrollbar::value)
      .field("handleSize", &Scrollbar::handleSize)
      .field("color", &Scrollbar::color)
      .field("onDrag", &Scrollbar::onDrag)
      .check("onDrag", checkUiCallList);
}

void Button::describe(TypeInfo<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("label", &Button::label)
      .field("color", &Button::color)
      .check("onClick", checkUiCallList);
}

void Button::click() {
  callUiOperations(world(), object(), onClick, "Button");
}

// Compares without the argument and the path, so '/Gate:Door.Open(1)' matches 'Door.Open'. Only an
// entry that starts with '/' loses the part before its colon; 'activate:/Menu' keeps it and has to
// be asked for in full.
bool Button::calls(std::string_view operation) const {
  for (const std::string& entry : onClick) {
    std::string_view e = entry;
    if (auto open = e.find('('); open != std::string_view::npos) e = e.substr(0, open);
    if (auto colon = e.find(':'); colon != std::string_view::npos && !e.empty() && e.front() == '/')
      e = e.substr(colon + 1);
    // The second comparison lets a caller ask for one exact entry, path and argument included.
    if (e == operation || entry == operation) return true;
  }
  return false;
}

}  // namespace sd
