/*
 * Lays out the active canvases as a flat list of draw items, tests pointer positions against that
 * list, and runs the text calls that buttons, scrollbars and scroll views carry. Hit-testing
 * rebuilds the layout each time, so it follows the current scene, and an item pointer holds just
 * until the next rebuild. A gesture starts in pointerDown, is followed by pointerMove and ends in
 * pointerUp or pointerCancel, with its state in the gesture fields. Clicks and scrollbar moves end
 * in callUiOperations, which parses an entry, finds its target and invokes the operation.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <charconv>

#include "engine/scene_object.h"
#include "engine/ui/scroll_view.h"
#include "engine/world.h"

namespace sd {

// Starts from nothing on each call but reuses the member lists and their memory. Filling
// scrollViews_ is a side effect that pointerDown depends on. The next call overwrites what the
// returned reference shows, and screenRect and topmostAt both make such a call.
const std::vector<UiDrawItem>& Ui::layout() {
  items_.clear();
  scrollViews_.clear();
  canvases_.clear();
  world_.findAllComponents<UiCanvas>(canvases_);
  // Insertion sort: stable like the drawing order needs, and unlike std::stable_sort it takes no buffer
  // from the heap each frame.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  const float sw = static_cast<float>(world_.screen().width);
  const float sh = static_cast<float>(world_.screen().height);
  for (UiCanvas* canvas : canvases_) {
    if (!canvas->isActiveAndEnabled()) continue;
    // A reference height of 1 or less means the screen's own, so the scale starts at 1. Otherwise
    // a screen 1080 high with a reference of 720 starts at 1.5; if it is 1440 wide with a
    // reference width of 1280, then 1440 / 1280 = 1.125 is smaller and wins.
    const float refH = canvas->referenceHeight > 1.f ? canvas->referenceHeight : sh;
    float scale = sh / refH;
    if (canvas->referenceWidth > 1.f && sw > 0.f) scale = std::min(scale, sw / canvas->referenceWidth);
    // The root rectangle is in canvas units. At 1440 x 1080 and a scale of 1.125 it measures 1280
    // x 960, so the height left over is room for anchors to use.
    const ScreenRect canvasRect{0, 0, sw / scale, sh / scale};
    visit(canvas->object(), canvasRect, scale);
  }
  return items_;
}

// Goes depth first, an object's own items before its children's, which puts children on top of
// their parent and later siblings on top of earlier ones. An inactive object ends its whole
// branch. Without an enabled UiRect an object passes its parent's rectangle on unchanged.
void Ui::visit(SceneObject& object, const ScreenRect& parentRect, float scale) {
  if (!object.activeInHierarchy()) return;
  ScreenRect rect = parentRect;
  if (auto* r = object.get<UiRect>(); r && r->enabled()) rect = r->within(parentRect);
  // Items store pixels, while `rect` stays in canvas units because the children's anchors are
  // worked out from it.
  const ScreenRect pixels{rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale};
  for (auto& c : object.components()) {
    if (!c->enabled()) continue;
    // Kept in a list of its own because a scroll view adds no draw item; its place in that list
    // still follows the drawing order.
    if (auto* view = dynamic_cast<ScrollView*>(c.get())) scrollViews_.push_back({view, pixels, scale});
    if (dynamic_cast<UiImage*>(c.get()))
      items_.push_back({UiItemKind::Image, c.get(), pixels, scale});
    else if (dynamic_cast<Button*>(c.get()))
      items_.push_back({UiItemKind::Button, c.get(), pixels, scale});
    else if (dynamic_cast<Scrollbar*>(c.get()))
      items_.push_back({UiItemKind::Scrollbar, c.get(), pixels, scale});
  }
  // A second pass, so a text lies over the image or button of the same object whatever order the
  // components were added in.
  for (auto& c : object.components())
    if (c->enabled() && dynamic_cast<UiText*>(c.get()))
      items_.push_back({UiItemKind::Text, c.get(), pixels, scale});
  for (std::size_t i = 0; i < object.childCount(); ++i) visit(*object.child(i), rect, scale);
}

// Uses the first item the object put in the layout. An object with nothing but a UiRect has no
// item and gives false, and `out` is then left as it was.
bool Ui::screenRect(const SceneObject& object, ScreenRect& out) {
  for (const UiDrawItem& item : layout())
    if (&item.element->object() == &object) {
      out = item.rect;
      return true;
    }
  return false;
}

// Walks the drawing order backwards, so the first item that fits is the one seen on top. The
// result points into items_ and must be used before the next layout().
const UiDrawItem* Ui::topmostAt(float x, float y) {
  const auto& items = layout();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->rect.contains(x, y)) continue;
    if (it->kind == UiItemKind::Text) continue;  // texts never take presses
    if (it->kind == UiItemKind::Image && !static_cast<UiImage*>(it->element)->raycastTarget) continue;
    return &*it;
  }
  return nullptr;
}

// The longer side decides the direction, and a square bar counts as horizontal. For a bar at x =
// 100 and 200 wide, a pointer at 150 gives 0.25; past either end setValue holds the value at 0 or
// 1. A vertical bar counts from its bottom edge, since y runs up here. `onDrag` is called even
// when the value stays the same.
void Ui::moveScrollbar(Scrollbar& bar, const ScreenRect& rect, float x, float y) {
  if (rect.w >= rect.h)
    bar.setValue(rect.w > 0 ? (x - rect.x) / rect.w : 0.f);
  else
    bar.setValue(rect.h > 0 ? (y - rect.y) / rect.h : 0.f);
  callUiOperations(world_, bar.object(), bar.onDrag, "Scrollbar");
}

Component* Ui::pressAt(float x, float yFromTop) {
  const float y = static_cast<float>(world_.screen().height) - yFromTop;
  const UiDrawItem* hit = topmostAt(x, y);
  if (!hit) return nullptr;
  if (hit->kind == UiItemKind::Button) {
    auto* b = static_cast<Button*>(hit->element);
    // A button that is not interactable still takes the press and is returned, so nothing beneath
    // it receives it.
    if (b->interactable) b->click();
    return b;
  }
  if (hit->kind == UiItemKind::Scrollbar) {
    auto* s = static_cast<Scrollbar*>(hit->element);
    moveScrollbar(*s, hit->rect, x, y);
    return s;
  }
  // An image: a button on the same object (drawn just above) would have been met first.
  return hit->element;
}

bool Ui::pointerDown(float x, float yFromTop) {
  // Whatever gesture was still open is dropped here, and a press it held back is not made.
  gesture_ = Gesture::None;
  const float y = static_cast<float>(world_.screen().height) - yFromTop;
  // Must come before the scroll view search: the layout done inside it refills scrollViews_.
  const UiDrawItem* hit = topmostAt(x, y);
  // Tested before the scroll views, so a scrollbar placed inside a view moves its handle instead
  // of dragging the content.
  if (hit && hit->kind == UiItemKind::Scrollbar) {
    auto* bar = static_cast<Scrollbar*>(hit->element);
    gesture_ = Gesture::DragScrollbar;
    gestureBar_ = Ref<Scrollbar>(bar);
    moveScrollbar(*bar, hit->rect, x, y);
    return true;
  }
  // The topmost scroll view under the point, unless what was hit lies outside it (a panel over it).
  const ScrollViewItem* view = nullptr;
  for (auto it = scrollViews_.rbegin(); it != scrollViews_.rend(); ++it) {
    if (!it->rect.contains(x, y)) continue;
    const SceneObject& own = it->view->object();
    // What was hit must be the view's own object or a descendant of it. With nothing hit, an empty
    // spot inside the view is still enough to start a drag.
    if (hit && &hit->element->object() != &own && !hit->element->object().isDescendantOf(own)) continue;
    view = &*it;
    break;
  }
  // With no view here, or one without content to move, there is no drag to wait for and the press
  // is made at once.
  if (!view || !view->view->content) return pressAt(x, yFromTop) != nullptr;
  gesture_ = Gesture::PendingPress;
  gestureX_ = x;
  gestureY_ = yFromTop;
  gestureView_ = Ref<ScrollView>(view->view);
  // Start position and scale are taken once. Each move is then measured from the press itself
  // rather than added to the previous move, so rounding and limits at the ends do not build up.
  contentStart_ = view->view->content->anchoredPosition;
  gestureScale_ = view->scale > 0.f ? view->scale : 1.f;
  return true;
}

// In this switch `return` keeps the gesture going, while `break` leads to the last line, which
// ends it.
void Ui::pointerMove(float x, float yFromTop) {
  switch (gesture_) {
    case Gesture::None:
      return;
    case Gesture::DragScrollbar: {
      Scrollbar* bar = gestureBar_.get();
      if (!bar) break;
      ScreenRect rect;
      // Asked again on each move because the bar may have moved since the press, or left the
      // layout altogether.
      if (!screenRect(bar->object(), rect)) break;
      moveScrollbar(*bar, rect, x, static_cast<float>(world_.screen().height) - yFromTop);
      return;
    }
    case Gesture::PendingPress: {
      const float dx = x - gestureX_, dy = yFromTop - gestureY_;
      // Compares squares to spare the root: the limit of 8 pixels becomes 64, so a move of (5, 6)
      // gives 61 and still waits, while (6, 6) gives 72 and starts the drag.
      if (dx * dx + dy * dy <= kDragStartPixels * kDragStartPixels) return;
      gesture_ = Gesture::DragView;
      // The move that crosses the limit already drags, by the full distance from the press, so the
      // content does not lag 8 pixels behind the pointer.
      [[fallthrough]];
    }
    case Gesture::DragView: {
      ScrollView* view = gestureView_.get();
      if (!view || !view->isActiveAndEnabled()) break;
      // Screen y runs down, canvas y up; pixels to canvas units by the canvas scale.
      const glm::vec2 moved{(x - gestureX_) / gestureScale_, -(yFromTop - gestureY_) / gestureScale_};
      // At a scale of 1.5, a pointer 30 pixels to the right and 15 down from its start moves the
      // content by (20, −10) canvas units.
      view->dragTo(contentStart_ + moved);
      return;
    }
  }
  gesture_ = Gesture::None;  // what was dragged is gone
}

void Ui::pointerCancel() {
  gesture_ = Gesture::None;
  gestureView_.reset();
  gestureBar_.reset();
}

void Ui::pointerUp(float, float) {
  // The gesture is cleared before the held press is made, so an operation run by that press finds
  // no gesture in progress.
  const Gesture ended = gesture_;
  gesture_ = Gesture::None;
  gestureView_.reset();
  gestureBar_.reset();
  // Let go without moving: the press it held back goes where it started.
  if (ended == Gesture::PendingPress) pressAt(gestureX_, gestureY_);
}

void Ui::label(float x, float y, float w, float h, std::string_view text, int fontSize, Color color,
               TextAnchor anchor) {
  // Slots are used again from frame to frame: beginGui resets just the count, so the texts keep
  // their memory and the list grows only when a frame asks for more labels than it already has.
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  GuiLabel& l = labels_[labelCount_++];
  l.x = x;
  l.y = y;
  l.w = w;
  l.h = h;
  l.text.assign(text);
  l.fontSize = fontSize;
  l.color = color;
  l.anchor = anchor;
}

namespace {
// Takes off plain spaces; tabs and line breaks stay.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// `world` finds object arguments; without one (a check at load) they do not fit.
bool argumentValue(World* world, ArgKind kind, std::string_view text, Value& out) {
  text = trim(text);
  switch (kind) {
    case ArgKind::Bool:
      if (text != "true" && text != "false") return false;
      out = text == "true";
      return true;
    case ArgKind::Int: {
      int v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The whole text must be one number within the range of int: '12' fits, '12px', '1.5' and an
      // empty text do not.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
      out = v;
      return true;
    }
    case ArgKind::Float: {
      // std::stof throws on text that is no number or is out of range, which counts as a misfit
      // here. The check of `used` refuses trailing text such as '1.5s'.
      try {
        std::size_t used = 0;
        const float v = std::stof(std::string(text), &used);
        if (used != text.size()) return false;
        out = v;
        return true;
      } catch (...) {
        return false;
      }
    }
    case ArgKind::String:
      // Quotes are optional, and one pair is taken off. As the trimming came first, they are the
      // way to pass leading or trailing spaces.
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
      out = std::string(text);
      return true;
    case ArgKind::ObjectRef:
      if (text == "none") {
        // 'none' is a valid null reference and succeeds, unlike a path that finds nothing. The
        // casts store the pointer as a Handled*.
        out = static_cast<Handled*>(nullptr);
        return true;
      }
      if (SceneObject* o = world ? world->findPath(text) : nullptr) {
        out = static_cast<Handled*>(o);
        return true;
      }
      return false;
    case ArgKind::Vec3: {
      glm::vec3 p;
      if (!parseVec3Argument(text, p)) return false;
      out = p;
      return true;
    }
  }
  return false;
}

// Looks upward from the caller first, so the nearest enabled component wins over others of its
// type, then through the roots in order. A null `from` goes straight to the second search.
Component* findOperationTarget(World& world, SceneObject* from, std::string_view typeName) {
  for (SceneObject* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (c->enabled() && c->type().is(typeName)) return c.get();
  Component* found = nullptr;
  world.forEachRoot([&](SceneObject& root) {
    // forEachRoot cannot be stopped early, so the roots after a find return at once.
    if (found) return;
    std::vector<Component*> all;
    root.getAllInChildren<Component>(all, false);
    for (Component* c : all)
      if (c->enabled() && c->type().is(typeName)) {
        found = c;
        return;
      }
  });
  return found;
}
}  // namespace

namespace {

// One entry of a button's or scroll view's call list, taken apart.
struct UiCall {
  // The views below point into the entry given to parseUiCall, so that text must outlive the
  // UiCall.
  enum class Verb { Call, Activate, Deactivate } verb = Verb::Call;
  std::string_view path;  // the object to switch, or the explicit target; empty: search from the caller
  std::string_view typeName, opName;
  std::string_view argument;
  bool hasArgument = false;
};

// Cuts the entry from the outside in: '/Hud/Menu:Panel.Show(2)' gives the argument '2', then the
// path '/Hud/Menu', then 'Panel' and 'Show'. The argument goes first so that a colon or dot inside
// it is not taken for a separator.
bool parseUiCall(std::string_view entry, UiCall& call, std::string& reason) {
  entry = trim(entry);
  for (auto [verb, kind] : {std::pair{std::string_view("activate:"), UiCall::Verb::Activate},
                            std::pair{std::string_view("deactivate:"), UiCall::Verb::Deactivate}}) {
    if (entry.substr(0, verb.size()) == verb) {
      call.verb = kind;
      call.path = trim(entry.substr(verb.size()));
      if (call.path.empty()) {
        reason = "expected an object path after '" + std::string(verb) + "'";
        return false;
      }
      return true;
    }
  }
  // The first '(' pairs with the closing ')' at the end, so inner parentheses stay in the
  // argument. 'Type.Op()' gives an empty argument that still counts as one.
  if (auto open = entry.find('('); open != std::string_view::npos && entry.back() == ')') {
    call.argument = entry.substr(open + 1, entry.size() - open - 2);
    entry = entry.substr(0, open);
    call.hasArgument = true;
  }
  if (!entry.empty() && entry.front() == '/') {
    // The path ends at the first colon, before the dot is looked for, so object names may contain
    // dots.
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) {
      reason = "expected '/Path:Type.Operation'";
      return false;
    }
    call.path = entry.substr(0, colon);
    entry = entry.substr(colon + 1);
  }
  const auto dot = entry.find('.');
  // Both sides of the first dot need text: '.Show' and 'Panel.' are refused, as is an empty entry.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == entry.size()) {
    reason = "expected 'Type.Operation'";
    return false;
  }
  call.typeName = entry.substr(0, dot);
  call.opName = entry.substr(dot + 1);
  return true;
}

// An entry can carry one argument at most, so an operation with two or more parameters cannot be
// called this way. Passing this check with hasArgument set is what makes the later uses of
// op.params[0] valid.
bool argumentsFit(const OpDesc& op, const UiCall& call, std::string& reason) {
  if (op.params.size() > 1 || (op.params.size() == 1) != call.hasArgument) {
    reason = std::string(call.typeName) + "." + std::string(call.opName) + " takes " +
             std::to_string(op.params.size()) + " argument(s)";
    return false;
  }
  return true;
}

std::string argumentMismatch(const OpDesc& op, const UiCall& call) {
  return "argument '" + std::string(call.argument) + "' is not " + argKindName(op.params[0]);
}

}  // namespace

bool checkUiCall(std::string_view entry, std::string& reason) {
  UiCall call;
  if (!parseUiCall(entry, call, reason)) return false;
  // For switching an object on or off, only the form of the entry is checked here.
  if (call.verb != UiCall::Verb::Call) return true;
  const TypeDesc* type = TypeRegistry::instance().find(call.typeName);
  if (!type) {
    reason = "no component type '" + std::string(call.typeName) + "'";
    return false;
  }
  const OpDesc* op = type->op(call.opName);
  if (!op) {
    reason = std::string(call.typeName) + " has no operation " + std::string(call.opName);
    return false;
  }
  if (!argumentsFit(*op, call, reason)) return false;
  // Literal arguments are checked now; an object argument names something that may only exist later.
  if (call.hasArgument && op->params[0] != ArgKind::ObjectRef) {
    Value v;
    if (!argumentValue(nullptr, op->params[0], call.argument, v)) {
      reason = argumentMismatch(*op, call);
      return false;
    }
  }
  return true;
}

bool checkUiCallList(const Value& value, std::string& reason) {
  const auto* entries = std::get_if<std::vector<std::string>>(&value);
  // A value that is not a list of texts passes, as does an empty list.
  if (!entries) return true;
  for (const std::string& entry : *entries) {
    std::string why;
    if (!checkUiCall(entry, why)) {
      reason = "'" + entry + "': " + why;
      return false;
    }
  }
  return true;
}

bool callUiOperation(World& world, SceneObject* from, std::string_view entry, std::string& reason) {
  UiCall call;
  if (!parseUiCall(entry, call, reason)) return false;
  if (call.verb != UiCall::Verb::Call) {
    SceneObject* o = world.findPath(call.path);
    if (!o) {
      reason = "no object at '" + std::string(call.path) + "'";
      return false;
    }
    o->setActive(call.verb == UiCall::Verb::Activate);
    return true;
  }
  Component* target = nullptr;
  if (!call.path.empty()) {
    SceneObject* at = world.findPath(call.path);
    if (!at) {
      reason = "no object at '" + std::string(call.path) + "'";
      return false;
    }
    // With a path given, the named object is the only one asked; there is no fallback to its
    // parents or the scene.
    target = at->findComponent(call.typeName);
  } else {
    target = findOperationTarget(world, from, call.typeName);
  }
  if (!target) {
    reason = "no enabled " + std::string(call.typeName) + " to call " + std::string(call.opName) + " on";
    return false;
  }
  // Looked up on the type of the component found, not on the type name written in the entry.
  const OpDesc* op = target->type().op(call.opName);
  if (!op) {
    reason = std::string(call.typeName) + " has no operation " + std::string(call.opName);
    return false;
  }
  if (!argumentsFit(*op, call, reason)) return false;
  std::vector<Value> args;
  if (call.hasArgument) {
    Value v;
    // With a world at hand, an object argument is resolved now, at the moment of the call.
    if (!argumentValue(&world, op->params[0], call.argument, v)) {
      reason = argumentMismatch(*op, call);
      return false;
    }
    args.push_back(std::move(v));
  }
  op->invoke(*target, args);
  return true;
}

void callUiOperations(World& world, SceneObject& from, const std::vector<std::string>& entries,
                      const char* what) {
  // Copy: a call may load content that replaces the list.
  const std::vector<std::string> calls = entries;
  // A call may destroy the caller. The reference then gives null, and the remaining entries still
  // run, those without a path searching the scene's roots.
  Ref<SceneObject> self(from);
  for (const std::string& entry : calls) {
    std::string reason;
    SceneObject* at = self.get();
    if (!callUiOperation(world, at, entry, reason))
      world.log().warningf("{} {} could not call '{}': {}", what, at ? at->path() : "?", entry, reason);
  }
}

}  // namespace sd
