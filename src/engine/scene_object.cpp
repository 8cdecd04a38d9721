/*
 * Implements the tree of scene objects: activation, reparenting, lookup by path, component
 * attachment and messages. Each object owns its children and components, while the World is told
 * of changes and carries out moves and destruction. activeInHierarchy_ is derived from the
 * parent's state, activeSelf_ and live_, and refreshActive() pushes a change of it down the tree.
 * Hooks and message receivers may change the object while it is being walked, which is why those
 * loops go by index.
 */
#include "engine/scene_object.h"

#include <algorithm>
#include <utility>

#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), placement_(*this) {
  bindHandle(world.handles());
}

SceneObject::~SceneObject() {
  // Children first, then own components: a component's destructor may still look at its object.
  children_.clear();
  // Cleared by hand because members are otherwise destroyed in reverse order of declaration, which
  // would take components_ before children_.
  components_.clear();
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  if (activeInHierarchy_) world_.objectTagChanged(*this, old);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside a live scene only the flag is stored; refreshActive() would give false for such an
  // object whatever the flag says.
  if (!live_) return;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  refreshActive(parentActive);
}

void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && live_;
  // An unchanged result ends the descent. When a parent turns on, a child with activeSelf_ false
  // stays inactive, and its whole subtree is left alone.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    world_.objectActivated(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (!activeInHierarchy_) break;  // a hook turned us off again
      children_[i]->refreshActive(true);
    }
  } else {
    // Children go off before the World hears about this object, the reverse of activation, where
    // the parent comes first.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(false);
    world_.objectDeactivated(*this);
  }
}

void SceneObject::setParent(SceneObject* newParent) {
  // Moving an object under itself or one of its descendants would close a loop of ownership that
  // no root holds.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(*this))) return;
  const glm::vec3 worldPos = placement_.position();
  const glm::quat worldRot = placement_.rotation();
  // Until attachChild() or adopt() takes it over, this local is the object's only owner.
  std::unique_ptr<SceneObject> self = world_.detach(*this);
  if (!self) return;
  if (newParent) {
    // World placement must be computed against the new parent before the activation hooks run.
    parent_ = newParent;
    placement_.parentChanged();
    placement_.setPosition(worldPos);
    placement_.setRotation(worldRot);
    parent_ = nullptr;
    placement_.parentChanged();
    world_.attachChild(std::move(self), *newParent);
  } else {
    placement_.setPosition(worldPos);
    placement_.setRotation(worldRot);
    world_.adopt(std::move(self));
  }
}

SceneObject* SceneObject::findChild(std::string_view relativePath) const {
  const SceneObject* current = this;
  while (!relativePath.empty() && current) {
    const std::size_t slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    // Empty parts are skipped, so "/Weapons//Gun" finds the same child as "Weapons/Gun", and an
    // empty path returns this object.
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    // The first child of that name wins and there is no going back: with two children named
    // "Weapons", a "Gun" under the second is not found.
    for (auto& c : current->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const {
  std::string p = parent_ ? parent_->path() : std::string();
  p += '/';
  p += name_;
  return p;
}

// An object is not its own descendant, so setParent() tests for that case separately.
bool SceneObject::isDescendantOf(const SceneObject& other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Component& SceneObject::add(const TypeDesc& type) {
  auto c = type.create();
  Component& ref = *c;
  attach(std::move(c));
  return ref;
}

Component* SceneObject::findComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->type().is(typeName)) return c.get();
  return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  (void)component->type();  // resolved at attach, never again on a hot path
  component->bindHandle(world_.handles());
  components_.push_back(std::move(component));
  // On an inactive object the World is not told here; refreshActive() reports the object itself
  // once it turns on.
  if (activeInHierarchy_) world_.componentAttached(*components_.back());
}

bool SceneObject::sendMessage(MessageId message) {
  if (!message) return false;
  bool any = false;
  // Index loop: a receiver may add or remove components of this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.enabled()) continue;
    // An operation that takes parameters is passed over and does not count as received.
    if (const OpDesc* op = c.type().op(message.value()); op && op->params.empty()) {
      static const std::vector<Value> kNoArguments;
      op->invoke(c, kNoArguments);
      any = true;
    }
  }
  return any;
}

bool SceneObject::sendMessage(std::string_view operation) {
  return sendMessage(MessageId(operation));
}

bool SceneObject::sendMessageUpwards(MessageId message) {
  if (!message) return false;
  bool any = false;
  // The send stands left of the ||: with any first, short-circuiting would skip the remaining
  // ancestors after the first object that received the message.
  for (SceneObject* o = this; o; o = o->parent_) any = o->sendMessage(message) || any;
  return any;
}

bool SceneObject::sendMessageUpwards(std::string_view operation) {
  return sendMessageUpwards(MessageId(operation));
}

void SceneObject::destroy() {
  world_.destroy(*this);
}

}  // namespace sd
