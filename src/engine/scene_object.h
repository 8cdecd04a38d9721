#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle_table.h"
#include "engine/message_id.h"
#include "engine/placement.h"
#include "engine/ref.h"

namespace sd {

class World;
struct TypeDesc;

// An object of a scene: name, tag, layer, active flag, placement, ordered children and components.
// Objects are created and destroyed through the World; destroying one during a frame only marks it.
class SceneObject : public Handled {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Turns the object on or off; components get onEnable/onDisable and, on the way off, every routine of
  // the object and its children is stopped.
  void setActive(bool active);

  Placement& placement() { return placement_; }
  const Placement& placement() const { return placement_; }

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Moves this object under another parent (nullptr: a root of its scene). World placement is kept.
  void setParent(SceneObject* parent);
  // Child path relative to this object ("Weapons/Gun"); nullptr when absent. Finds inactive ones too.
  SceneObject* findChild(std::string_view relativePath) const;
  // "/Root/Child" form, unique enough for messages and the dump.
  std::string path() const;
  bool isDescendantOf(const SceneObject& other) const;
  SceneObject& root();

  // --- components ---
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void getAll(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& c : children_)
      if (T* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getAll<T>(out);
    for (auto& c : children_) c->getAllInChildren<T>(out, includeInactive);
  }
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  Component& add(const TypeDesc& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* findComponent(std::string_view typeName) const;

  // --- messages ---
  // Calls the named operation (one without arguments) on every enabled component of this object that
  // registered it, in component order. Returns whether any did. Components added by a receiver during
  // the send hear it too. The text forms look the name up on each call: keep a MessageId for hot paths.
  bool sendMessage(MessageId message);
  bool sendMessage(std::string_view operation);
  // The same on this object, then its parent, and so on up to its root.
  bool sendMessageUpwards(MessageId message);
  bool sendMessageUpwards(std::string_view operation);

  void destroy();  // deferred to the end of the frame
  bool markedForDestruction() const { return destroyMarked_; }

 private:
  friend class World;
  friend struct SceneObjectAccess;
  void attach(std::unique_ptr<Component> component);
  void refreshActive(bool parentActive);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once placed under an active parent in a live scene
  bool live_ = false;               // part of a loaded scene (templates and staging trees are not)
  bool destroyMarked_ = false;
  SceneObject* parent_ = nullptr;
  Placement placement_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Shows or hides a linked object; an unset or destroyed link is left alone, which is what every
// optional panel, icon or banner link wants.
inline void setActiveIfSet(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace sd
