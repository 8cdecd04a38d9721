#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/type_registry.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_rect.h"

namespace sd {

class World;
class SceneObject;
class Component;
class ScrollView;

enum class UiItemKind { Image, Button, Scrollbar, Text };

// One element to draw, in drawing order; the rectangle is in screen pixels, y up.
struct UiDrawItem {
  UiItemKind kind;
  Component* element;
  ScreenRect rect;
  float scale;  // screen pixels per canvas unit (font sizes scale with it)
};

// An immediate-mode label drawn this frame (screen pixels, origin top left).
struct GuiLabel {
  float x = 0, y = 0, w = 0, h = 0;
  std::string text;
  int fontSize = 12;
  Color color;
  TextAnchor anchor = TextAnchor::UpperLeft;
};

// Layout, pointer hit-testing and the immediate-mode labels of the screen.
class Ui {
 public:
  explicit Ui(World& world) : world_(world) {}

  // Every active element under an active canvas, in drawing order (later draws on top).
  const std::vector<UiDrawItem>& layout();
  // Screen rectangle of a UI object (pixels, y up); false when it is not under an active canvas.
  bool screenRect(const SceneObject& object, ScreenRect& out);

  // A press at a screen point (pixels, origin top left) goes to the topmost element there. Returns the
  // element that took it (a button that was clicked, or whatever blocked it), null when none.
  Component* pressAt(float x, float yFromTop);

  // --- pointer gestures of a person (the mouse with its button held, a finger) ---
  // A press inside a scroll view waits: moved further than kDragStartPixels it becomes a drag of the
  // view's content (and presses nothing); let go before that, it presses where it started. A press on a
  // scrollbar drags its handle until let go. Any other press is a press at once, as pressAt. Screen
  // pixels, origin top left. pointerDown returns false when nothing was there to take the press.
  static constexpr float kDragStartPixels = 8.f;
  bool pointerDown(float x, float yFromTop);
  void pointerMove(float x, float yFromTop);
  void pointerUp(float x, float yFromTop);
  // Ends a gesture without pressing anything (the pointer was taken for play).
  void pointerCancel();
  bool dragging() const { return gesture_ == Gesture::DragView || gesture_ == Gesture::DragScrollbar; }

  // Immediate-mode labels: cleared before the frame's onGui pass.
  void beginGui() { labelCount_ = 0; }
  void label(float x, float y, float w, float h, std::string_view text, int fontSize, Color color,
             TextAnchor anchor = TextAnchor::UpperLeft);
  std::size_t labelCount() const { return labelCount_; }
  const GuiLabel& labelAt(std::size_t i) const { return labels_[i]; }

 private:
  void visit(SceneObject& object, const ScreenRect& parentRect, float scale);
  const UiDrawItem* topmostAt(float x, float y);  // y up
  void moveScrollbar(Scrollbar& bar, const ScreenRect& rect, float x, float y);

  struct ScrollViewItem {
    ScrollView* view;
    ScreenRect rect;  // pixels, y up
    float scale;
  };
  enum class Gesture { None, PendingPress, DragView, DragScrollbar };

  World& world_;
  std::vector<UiDrawItem> items_;
  std::vector<ScrollViewItem> scrollViews_;
  Gesture gesture_ = Gesture::None;
  float gestureX_ = 0, gestureY_ = 0;  // where it started, pixels from the top left
  Ref<ScrollView> gestureView_;
  glm::vec2 contentStart_{0.f};
  float gestureScale_ = 1.f;
  Ref<Scrollbar> gestureBar_;
  std::vector<UiCanvas*> canvases_;
  std::vector<GuiLabel> labels_;
  std::size_t labelCount_ = 0;
};

// Calls one button entry ("Type.Operation", "/Path:Type.Operation", "activate:/Path", with an optional
// "(argument)"). `from` is where "Type.Operation" is looked for first. False, with a reason, on failure.
bool callUiOperation(World& world, SceneObject* from, std::string_view entry, std::string& reason);
// Calls each entry of a UI operation list ("Type.Operation", "/Path:Type.Operation", …) from `from`,
// logging the ones that fail with `what` naming the element.
void callUiOperations(World& world, SceneObject& from, const std::vector<std::string>& entries,
                      const char* what);

// Checks an entry as the scene loads: its form, that the type and operation exist, the number of
// arguments, and a literal argument's kind. What it calls on is found only when it is pressed.
bool checkUiCall(std::string_view entry, std::string& reason);
// The same for a whole call list field (a list of texts); `reason` names the failing entry.
bool checkUiCallList(const Value& value, std::string& reason);

}  // namespace sd
