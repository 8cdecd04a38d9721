#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/type_registry.h"

namespace sd {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Groups UI elements drawn on screen. Units are canvas pixels of a screen `referenceHeight` tall, so the
// layout keeps its proportions on any screen; higher `sortOrder` draws on top.
class UiCanvas : public Component {
 public:
  static void describe(TypeInfo<UiCanvas>& t);
  // The layout is made for this many units of height; with referenceWidth above 0 it must also fit that
  // width, so a narrower screen (a 4:3 tablet) shrinks it instead of cutting its sides off.
  float referenceHeight = 720.f;
  float referenceWidth = 0.f;
  int sortOrder = 0;
};

// The legacy screen text: placed at a viewport point (fractions, y up) moved by a pixel offset, with a
// font size in pixels and a material colour.
class HudText : public Component {
 public:
  static void describe(TypeInfo<HudText>& t);
  std::string text;
  glm::vec2 viewportPosition{0.f, 0.f};
  glm::vec2 pixelOffset{0.f, 0.f};
  int fontSize = 16;
  Color color{1, 1, 1, 1};
  int anchor = static_cast<int>(TextAnchor::UpperLeft);
};

// Text of the UI, laid out in its object's UiRect.
class UiText : public Component {
 public:
  static void describe(TypeInfo<UiText>& t);
  std::string text;
  int fontSize = 24;
  Color color{1, 1, 1, 1};
  int alignment = static_cast<int>(TextAnchor::MiddleCenter);
};

// Text placed in the 3D world (score pop-ups, life bars).
class TextMesh3D : public Component {
 public:
  static void describe(TypeInfo<TextMesh3D>& t);
  std::string text;
  Color color{1, 1, 1, 1};
  float characterSize = 0.1f;
  int fontSize = 32;
};

// A picture of the UI. With `filled`, only the `fillAmount` share of it (from the left) is drawn: health
// and progress bars. A raycast target takes pointer presses, so an image over a button blocks it.
class UiImage : public Component {
 public:
  static void describe(TypeInfo<UiImage>& t);
  std::string sprite;
  Color color{1, 1, 1, 1};
  bool filled = false;
  float fillAmount = 1.f;
  bool raycastTarget = true;
};

// A bar with a handle; a person pressing or dragging it sets `value` from where the pointer is along it
// and calls each entry of `onDrag` (as a button's list).
class Scrollbar : public Component {
 public:
  static void describe(TypeInfo<Scrollbar>& t);
  float value = 0.f;  // 0 to 1
  float handleSize = 0.2f;
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  std::vector<std::string> onDrag;
  void setValue(float v) { value = v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
};

// A pressable element. Each entry of `onClick` is one call, made in order:
//   "Type.Operation"          the first enabled Type on this object or its parents, else in the scene
//   "/Path:Type.Operation"    the Type on the object at that path
//   "activate:/Path", "deactivate:/Path"   turn an object on or off
// An operation may take one argument written in parentheses: "FPSPlayer.ActivateBulletTime(1)".
class Button : public Component {
 public:
  static void describe(TypeInfo<Button>& t);
  bool interactable = true;
  std::vector<std::string> onClick;
  std::string label;  // drawn centred when set; a child UiText works too
  Color color{0.2f, 0.25f, 0.35f, 0.9f};

  // Makes every call of `onClick`; failures (an unknown target) go to the log.
  void click();
  bool calls(std::string_view operation) const;
};

}  // namespace sd
