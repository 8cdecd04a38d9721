/*
 * Owns the object trees and takes them through their lives: adopting, activating, looking up,
 * stepping and destroying them. Roots sit in sceneRoots_ or keptRoots_, and a component joins
 * live_ and the list of each hook it has when it is first attached on an active object. Removing a
 * component leaves a null in those lists, so a pass walking them by index is not disturbed, and
 * compactLive closes the holes as the frame ends. step() sets the order of a frame: scene load,
 * starts, physics, frame and late hooks, labels, then destruction.
 */
#include "engine/world.h"

#include <malloc.h>

#include <algorithm>

#include "engine/audio/audio_service.h"
#include "engine/camera.h"
#include "engine/content_library.h"
#include "engine/type_registry.h"
#include "engine/ui/ui.h"

namespace sd {

namespace {
// After a stall of 1 s with a step of 0.02 s, eight steps cover 0.16 s and runFixedSteps cuts the
// 0.84 s left over to a single step.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

// Kept out of the header: only the world flips these flags.
struct SceneObjectAccess {
  static void setLive(SceneObject& o, bool live) { o.live_ = live; }
  static bool live(const SceneObject& o) { return o.live_; }
  static void setParent(SceneObject& o, SceneObject* p) {
    // Returning on an unchanged parent means the placement hears of real changes alone.
    if (o.parent_ == p) return;
    o.parent_ = p;
    o.placement_.parentChanged();
  }
  // Marks the whole branch, so a later destroy() of a descendant does nothing: it goes together
  // with this object.
  static void mark(SceneObject& o) {
    o.destroyMarked_ = true;
    for (auto& c : o.children_) mark(*c);
  }
  static void refresh(SceneObject& o, bool parentActive) { o.refreshActive(parentActive); }
  static std::vector<std::unique_ptr<SceneObject>>& children(SceneObject& o) { return o.children_; }
  static std::vector<std::unique_ptr<Component>>& components(SceneObject& o) { return o.components_; }
};

namespace {
void setLive(SceneObject& o, bool live) {
  SceneObjectAccess::setLive(o, live);
  for (auto& c : SceneObjectAccess::children(o)) setLive(*c, live);
}

// Hands ownership to the caller without destroying the object, and keeps the order of the others.
// Null when the list does not hold it.
std::unique_ptr<SceneObject> extract(std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject& o) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<SceneObject> out = std::move(*it);
  list.erase(it);
  return out;
}

// Depth first, a parent before its children. An inactive object hides everything below it.
SceneObject* findActiveByName(SceneObject& o, std::string_view name) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return &o;
  for (auto& c : o.children())
    if (SceneObject* f = findActiveByName(*c, name)) return f;
  return nullptr;
}

SceneObject* findActiveByTag(SceneObject& o, std::string_view tag) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.tag() == tag) return &o;
  for (auto& c : o.children())
    if (SceneObject* f = findActiveByTag(*c, tag)) return f;
  return nullptr;
}

void collectByTag(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.tag() == tag) out.push_back(&o);
  for (auto& c : o.children()) collectByTag(*c, tag, out);
}
}  // namespace

// A null `prefs` is replaced by a store in memory, so prefs_ can be flushed without a check.
World::World(std::unique_ptr<Prefs> prefs, std::uint64_t seed)
    : prefs_(prefs ? std::move(prefs) : std::make_unique<MemoryPrefs>()), random_(seed) {
  content_ = std::make_unique<ContentLibrary>(*this);
  ui_ = std::make_unique<Ui>(*this);
  live_.reserve(1024);
  startPending_.reserve(256);
  // Every world can play sound: on the recording backend until a presenter swaps in a real one.
  AudioService::install(*this);
}

// The objects go while the services still exist, because forgetComponents reports each destroyed
// object to them.
World::~World() {
  shutdown();
  unloadScene();
  while (!keptRoots_.empty()) {
    std::unique_ptr<SceneObject> root = std::move(keptRoots_.back());
    keptRoots_.pop_back();
    destroyNow(std::move(root));
  }
  content_.reset();  // templates hold components too; they were never live
  services_.clear();
}

void World::shutdown() {
  prefs_->flush();
}

// --- activation ----------------------------------------------------------------------------------------

void World::enableComponent(Component& c) {
  // This flag pairs the hooks: no second onEnable comes before an onDisable. It is set before the
  // hook runs, so a component that switches itself off inside onEnable still gets its onDisable.
  if (c.enableNotified_) return;
  c.enableNotified_ = true;
  startsDue_ = true;
  // Both camera caches hold active cameras, so one coming on makes them stale; the next lookup
  // fills them again.
  if (dynamic_cast<Camera*>(&c)) mainCameraKnown_ = camerasKnown_ = false;
  c.onEnable();
}

void World::disableComponent(Component& c) {
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  if (dynamic_cast<Camera*>(&c)) mainCameraKnown_ = camerasKnown_ = false;
  c.onDisable();
}

void World::componentAttached(Component& c) {
  SceneObject& o = c.object();
  // The first time through, the component is entered in the lists and gets onCreate, even if it is
  // disabled; later calls just enable it. The stored indices let forgetLive reach its entries
  // without a search.
  if (!c.created_) {
    c.created_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    for (int k = 0; k < kHookKinds; ++k) {
      if (!(c.hooks_ & (1u << k))) continue;
      c.hookIndex_[k] = hooked_[k].size();
      hooked_[k].push_back(&c);
    }
    startPending_.push_back(&c);
    c.onCreate();
  }
  // Tested after onCreate, which may have disabled the component, turned its object off or asked
  // for its destruction.
  if (o.activeInHierarchy() && c.enabled_ && !c.destroyMarked_) enableComponent(c);
}

void World::objectActivated(SceneObject& o) {
  // Indexed before the hooks run: one of them may turn the object off again, which unindexes it.
  indexTag(o);
  auto& comps = SceneObjectAccess::components(o);
  // Walked by index with the size read each time, because a hook may add components to this
  // object.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (!o.activeInHierarchy()) return;  // a hook turned the object off again
    componentAttached(*comps[i]);
  }
}

void World::objectDeactivated(SceneObject& o) {
  unindexTag(o, o.tag());
  auto& comps = SceneObjectAccess::components(o);
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    disableComponent(c);
    // disableComponent does not stop routines, so turning the object off does it here, also for
    // components that were already disabled.
    c.stopAllRoutines();
  }
}

void World::componentEnabledChanged(Component& c) {
  // Nothing to do for a component that is not created yet or sits on an inactive object:
  // componentAttached reads enabled_ when the object is activated.
  if (!c.created_ || !c.object().activeInHierarchy()) return;
  if (c.enabled_)
    enableComponent(c);
  else
    disableComponent(c);
}

// --- scenes ----------------------------------------------------------------------------------------------

bool World::loadSceneNow(const std::string& name) {
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<ContentError> errors;
  // The new scene is built in full before the old one is touched, so a failed build leaves the
  // current scene running.
  if (!content_->buildScene(name, roots, errors)) {
    log_.errorf("Scene '{}' could not be opened; staying in '{}'.", name, activeScene_);
    for (const auto& e : errors) log_.error(e.message());
    return false;
  }
  unloadScene();
  activeScene_ = name;
  time_.markLevelLoaded();
  // Services see the new roots before adopt makes them live, and hear sceneLoaded once the last
  // root has been adopted.
  for (auto& s : services_) s->sceneBuilt(*this, roots);
  for (auto& r : roots) adopt(std::move(r));
  for (auto& s : services_) s->sceneLoaded(*this);
  return true;
}

void World::unloadScene() {
  while (!sceneRoots_.empty()) {
    // The root leaves the list before it is destroyed, so a lookup made from one of its hooks no
    // longer meets it. The loop runs until the list is empty, which also takes in roots added by
    // such hooks.
    std::unique_ptr<SceneObject> root = std::move(sceneRoots_.back());
    sceneRoots_.pop_back();
    destroyNow(std::move(root));
  }
}

void World::keepAcrossLoads(SceneObject& object) {
  // A parent owns its children, so the whole tree moves to the kept list by its root. A root that
  // sceneRoots_ does not hold stays where it is.
  SceneObject& root = object.root();
  if (keptAcrossLoads(root)) return;
  std::unique_ptr<SceneObject> owned = extract(sceneRoots_, root);
  if (owned) keptRoots_.push_back(std::move(owned));
}

bool World::keptAcrossLoads(const SceneObject& object) const {
  const SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  return std::any_of(keptRoots_.begin(), keptRoots_.end(), [&](const auto& p) { return p.get() == root; });
}

// --- objects ---------------------------------------------------------------------------------------------

SceneObject& World::adopt(std::unique_ptr<SceneObject> root) {
  // Taken before the move below empties `root`.
  SceneObject& ref = *root;
  SceneObjectAccess::setParent(ref, nullptr);
  sceneRoots_.push_back(std::move(root));
  // The tree is listed and flagged live before its active state is refreshed, so code run by the
  // refresh can already find it through the world.
  setLive(ref, true);
  SceneObjectAccess::refresh(ref, true);
  return ref;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *owned;
  if (!parent) return adopt(std::move(owned));
  attachChild(std::move(owned), *parent);
  return ref;
}

void World::attachChild(std::unique_ptr<SceneObject> child, SceneObject& parent) {
  SceneObject& ref = *child;
  SceneObjectAccess::setParent(ref, &parent);
  SceneObjectAccess::children(parent).push_back(std::move(child));
  // Under a parent that is not live yet, the child is linked and nothing more. adopt flags the
  // whole tree and refreshes it later.
  if (SceneObjectAccess::live(parent)) {
    setLive(ref, true);
    SceneObjectAccess::refresh(ref, parent.activeInHierarchy());
  }
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  return instantiate(original, original.placement().localPosition(), original.placement().localRotation(),
                     parent);
}

SceneObject& World::instantiate(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
  std::unique_ptr<SceneObject> copy = content_->cloneTree(original);
  SceneObject& ref = *copy;
  // Without a parent, local and world placement are the same, so these two lines are enough for a
  // root.
  ref.placement().setLocalPosition(position);
  ref.placement().setLocalRotation(rotation);
  if (!parent) return adopt(std::move(copy));
  // Under a parent, `position` and `rotation` are world values, so the copy is linked for a moment
  // while they are set against it. It is unlinked again so that attachChild sets the parent as for
  // any new child, and by then the placement is final.
  SceneObjectAccess::setParent(ref, parent);
  ref.placement().setPosition(position);
  ref.placement().setRotation(rotation);
  SceneObjectAccess::setParent(ref, nullptr);
  attachChild(std::move(copy), *parent);
  return ref;
}

std::unique_ptr<SceneObject> World::detach(SceneObject& object) {
  // Ownership comes from whichever list holds the object: its parent's children, the scene's roots
  // or the kept ones. The object keeps its live flag, and the result is null when no list has it.
  if (SceneObject* p = object.parent()) {
    std::unique_ptr<SceneObject> owned = extract(SceneObjectAccess::children(*p), object);
    SceneObjectAccess::setParent(object, nullptr);
    return owned;
  }
  if (auto owned = extract(sceneRoots_, object)) return owned;
  return extract(keptRoots_, object);
}

// Marks and queues; the object itself stays until destroyMarked. The queue holds a Ref, so an
// object that dies earlier, with its scene for instance, is skipped there. The overload for
// components works the same way.
void World::destroy(SceneObject& object) {
  if (object.markedForDestruction()) return;
  SceneObjectAccess::mark(object);
  destroyObjects_.push_back(Ref<SceneObject>(object));
}

void World::destroy(Component& component) {
  if (component.destroyMarked_) return;
  component.destroyMarked_ = true;
  destroyComponents_.push_back(Ref<Component>(component));
}

void World::forgetComponents(SceneObject& o) {
  // Children go first, so a parent's onDestroy runs after theirs.
  for (auto& child : SceneObjectAccess::children(o)) forgetComponents(*child);
  for (auto& c : SceneObjectAccess::components(o)) {
    // onDestroy answers onCreate: a component that was never created does not get it.
    if (c->created_) c->onDestroy();
    c->stopAllRoutines();
    forgetLive(*c);
    // Replaced by null rather than erased, so the indices of a walk in runStarts keep their
    // meaning.
    std::replace(startPending_.begin(), startPending_.end(), c.get(), static_cast<Component*>(nullptr));
  }
  for (auto& s : services_) s->objectDestroyed(o);
}

void World::destroyNow(std::unique_ptr<SceneObject> object) {
  if (!object) return;
  // The tree is switched off first, then its components get onDestroy and leave the world's lists,
  // and last the memory is freed. Freeing it sooner would leave those lists pointing at dead
  // components.
  setLive(*object, false);
  SceneObjectAccess::refresh(*object, false);
  forgetComponents(*object);
  object.reset();
}

void World::destroyMarked() {
  // Each batch is swapped with a kept list, not a new one, so the room of both lists stays for the next
  // frame's destructions: a frame that destroys objects allocates nothing once the lists have grown.
  while (!destroyComponents_.empty()) {
    std::vector<Ref<Component>>& batch = destroyComponentBatch_;
    batch.clear();
    // The swap gives requests made by the hooks below a list of their own, so the batch does not
    // change while it is walked. The outer loop then takes those up too.
    batch.swap(destroyComponents_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      disableComponent(*c);
      if (c->created_) c->onDestroy();
      c->stopAllRoutines();
      forgetLive(*c);
      std::replace(startPending_.begin(), startPending_.end(), c, static_cast<Component*>(nullptr));
      auto& comps = SceneObjectAccess::components(c->object());
      auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
      if (it != comps.end()) {
        // Taken out of the object's list before it dies at the end of this block, so its
        // destructor does not run while the list still holds it.
        std::unique_ptr<Component> dying = std::move(*it);
        comps.erase(it);
      }
    }
  }
  // Objects follow once the component queue is empty. A component destruction asked for from here
  // on waits for the next call.
  while (!destroyObjects_.empty()) {
    std::vector<Ref<SceneObject>>& batch = destroyObjectBatch_;
    batch.clear();
    batch.swap(destroyObjects_);
    for (auto& ref : batch)
      if (SceneObject* o = ref.get()) destroyNow(detach(*o));
  }
}

void World::forgetLive(Component& c) {
  // Returns for a component that was never entered or is no longer at its index, which makes a
  // second call harmless.
  if (!c.created_ || c.liveIndex_ >= live_.size() || live_[c.liveIndex_] != &c) return;
  // A hole instead of an erase: the entries behind it keep their indices, and a pass in progress
  // neither skips nor repeats one.
  live_[c.liveIndex_] = nullptr;
  for (int k = 0; k < kHookKinds; ++k)
    if ((c.hooks_ & (1u << k)) && c.hookIndex_[k] < hooked_[k].size() && hooked_[k][c.hookIndex_[k]] == &c)
      hooked_[k][c.hookIndex_[k]] = nullptr;
  liveHasHoles_ = true;
}

void World::compactLive() {
  if (!liveHasHoles_) return;
  // Packs the lists in place, keeping their order, and rewrites the indices forgetLive relies on:
  // [A, null, C] becomes [A, C] and C's index goes from 2 to 1. This would upset a pass in
  // progress, so step() calls it after its last one.
  std::size_t out = 0;
  for (Component* c : live_) {
    if (!c) continue;
    c->liveIndex_ = out;
    live_[out++] = c;
  }
  live_.resize(out);
  for (int k = 0; k < kHookKinds; ++k) {
    auto& list = hooked_[k];
    std::size_t kept = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->hookIndex_[k] = kept;
      list[kept++] = c;
    }
    list.resize(kept);
  }
  startPending_.erase(std::remove(startPending_.begin(), startPending_.end(), nullptr), startPending_.end());
  liveHasHoles_ = false;
}

// --- lookups ---------------------------------------------------------------------------------------------

void World::forEachRoot(const std::function<void(SceneObject&)>& visit) const {
  // By index, because `visit` may add a root, and a growing vector would invalidate iterators.
  for (std::size_t i = 0; i < sceneRoots_.size(); ++i) visit(*sceneRoots_[i]);
  for (std::size_t i = 0; i < keptRoots_.size(); ++i) visit(*keptRoots_[i]);
}

SceneObject* World::find(std::string_view name) const {
  for (auto& r : sceneRoots_)
    if (SceneObject* f = findActiveByName(*r, name)) return f;
  for (auto& r : keptRoots_)
    if (SceneObject* f = findActiveByName(*r, name)) return f;
  return nullptr;
}

SceneObject* World::findPath(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  // '/Hud/Menu/Title' splits into the root name 'Hud' and the rest 'Menu/Title'; '/Hud' leaves the
  // rest empty.
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // Roots may share a name, so when one lacks the rest of the path the search goes on to the next.
  // Unlike find(), this makes no active check on the root.
  for (const auto* list : {&sceneRoots_, &keptRoots_})
    for (auto& r : *list)
      if (r->name() == rootName)
        if (SceneObject* f = r->findChild(rest)) return f;
  return nullptr;
}

namespace {
// Objects with this tag stay out of tagIndex_, so the lookups below walk the trees for it instead.
constexpr std::string_view kUnindexedTag = "Untagged";
}

void World::indexTag(SceneObject& o) {
  if (o.tag() == kUnindexedTag) return;
  auto it = tagIndex_.find(std::string_view(o.tag()));
  if (it == tagIndex_.end()) it = tagIndex_.emplace(o.tag(), std::vector<SceneObject*>()).first;
  it->second.push_back(&o);
}

void World::unindexTag(SceneObject& o, std::string_view tag) {
  if (tag == kUnindexedTag) return;
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) return;
  auto& list = it->second;
  auto at = std::find(list.begin(), list.end(), &o);
  if (at != list.end()) list.erase(at);  // keeps the order of the others
}

void World::objectTagChanged(SceneObject& o, std::string_view oldTag) {
  unindexTag(o, oldTag);
  indexTag(o);
  // The main camera is chosen by its tag, so a new tag can make one or unmake it.
  mainCameraKnown_ = false;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  if (tag == kUnindexedTag) {
    for (const auto* list : {&sceneRoots_, &keptRoots_})
      for (auto& r : *list)
        if (SceneObject* f = findActiveByTag(*r, tag)) return f;
    return nullptr;
  }
  auto it = tagIndex_.find(tag);
  // The front is the object that was indexed first, which need not be the first in the tree. A
  // list can be left empty once its objects have been unindexed.
  return it == tagIndex_.end() || it->second.empty() ? nullptr : it->second.front();
}

// Adds to `out` without clearing it, so results of several tags can be gathered in one list.
void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  if (tag == kUnindexedTag) {
    for (const auto* list : {&sceneRoots_, &keptRoots_})
      for (auto& r : *list) collectByTag(*r, tag, out);
    return;
  }
  auto it = tagIndex_.find(tag);
  if (it != tagIndex_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

Camera* World::mainCamera() const {
  if (mainCameraKnown_) return mainCamera_;
  // The first match in live_ wins. Finding none is remembered as well, so a scene without a main
  // camera is not searched again on each call.
  mainCamera_ = nullptr;
  for (Component* c : live_) {
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* cam = dynamic_cast<Camera*>(c); cam && c->object().compareTag("MainCamera")) {
      mainCamera_ = cam;
      break;
    }
  }
  mainCameraKnown_ = true;
  return mainCamera_;
}

namespace {
constexpr std::size_t kCamerasReserved = 8;
}  // namespace

const std::vector<Camera*>& World::cameras() const {
  if (camerasKnown_) return cameras_;
  cameras_.clear();
  // Room for a scene's few cameras from the first look on: one more coming on later allocates nothing.
  if (cameras_.capacity() < kCamerasReserved) cameras_.reserve(kCamerasReserved);
  // A dynamic_cast of a null pointer gives null, so holes in live_ need no test of their own.
  for (Component* c : live_)
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) cameras_.push_back(cam);
  camerasKnown_ = true;
  return cameras_;
}

// --- the frame -------------------------------------------------------------------------------------------

void World::runStarts() {
  // A waiting component can start only once it is enabled on an active object, and that always passes
  // through enableComponent: without one since the last walk, the waiting (inactive) ones stay as they
  // are, and the walk is skipped.
  if (!startsDue_) return;
  // Cleared before the walk, so a component enabled by one of the onStart calls sets it again and
  // is looked at next time if this walk has already passed it.
  startsDue_ = false;
  // The size is read on each turn: components that onStart creates join the end of the list and
  // can still start in this walk.
  for (std::size_t i = 0; i < startPending_.size(); ++i) {
    Component* c = startPending_[i];
    if (!c || !c->isActiveAndEnabled() || c->destroyMarked_) continue;
    // The entry is dropped and the flag set before the hook runs, so onStart cannot come twice.
    startPending_[i] = nullptr;
    c->started_ = true;
    c->onStart();
  }
  startPending_.erase(std::remove(startPending_.begin(), startPending_.end(), nullptr), startPending_.end());
}

void World::runHook(int kind, void (Component::*hook)()) {
  // Components created during the pass wait for the next one (they have not started anyway). A
  // component hears the hook while it is enabled on an active object: exactly while its onEnable has
  // been called and its onDisable not.
  auto& list = hooked_[kind];
  // Hooks may append to the list while it is walked, so it is read by index up to its old size.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->enableNotified_) continue;
    (c->*hook)();
    // The base class's empty hook clears its bit: a class without that hook leaves the list for good,
    // and the hole closes at the end of the frame so later passes do not walk over it.
    if (!(c->hooks_ & (1u << kind)) && i < list.size() && list[i] == c) {
      list[i] = nullptr;
      liveHasHoles_ = true;
    }
  }
}

void World::runFixedSteps() {
  // Time that fills no whole step carries over: with a step of 0.02 s, a frame of 0.05 s runs two
  // steps and leaves 0.01 s for the next.
  physicsAccumulator_ += time_.deltaTime();
  const float step = time_.fixedDeltaTime();
  int steps = 0;
  while (physicsAccumulator_ >= step && steps < kMaxPhysicsStepsPerFrame) {
    // Within a step the components act first, then the services advance by `step`, and routines
    // waiting on physics resume last, with the result in place.
    runHook(kPhysicsHook, &Component::onPhysicsStep);
    for (auto& s : services_) s->fixedStep(*this, step);
    routines_.runPhysicsPass();
    physicsAccumulator_ -= step;
    ++steps;
  }
  // A long stall is not made up for with a burst of steps.
  if (steps == kMaxPhysicsStepsPerFrame && physicsAccumulator_ > step) physicsAccumulator_ = step;
}

void World::step(float unscaledSeconds) {
  inFrame_ = true;
  time_.beginFrame(unscaledSeconds);
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Emptied before the load, so a hook run by the load can ask for yet another scene, which then
    // waits for the next frame.
    pendingScene_.clear();
    loadSceneNow(name);
  }
  // Comes ahead of the hook passes, which leave out components that have not started. One created
  // later in this frame gets its first onFrame in a later one.
  runStarts();
  for (auto& s : services_) s->frameBegin(*this);
  runFixedSteps();

  runHook(kFrameHook, &Component::onFrame);
  routines_.runFramePass();
  runHook(kLateHook, &Component::onLateFrame);
  for (auto& s : services_) s->lateFrame(*this);

  // The label count is reset just before the onGui pass, so the labels are complete when the
  // services present.
  ui_->beginGui();
  runHook(kGuiHook, &Component::onGui);
  for (auto& s : services_) s->present(*this);

  // Runs after the last hook and the presenting, so what was marked during the frame is still
  // there for both.
  destroyMarked();
  for (auto& s : services_) s->frameEnd(*this);
  prefs_->flush();
  input_.endFrame();
  compactLive();
  inFrame_ = false;
}

void World::applicationPause(bool paused) {
  // The count is fixed first, so a component added by one of these hooks is not told. A component
  // that has not started yet still is.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
  }
}

void World::releaseUnusedMemory() {
  // A glibc call that returns free heap memory to the system; the 0 asks for no spare room at the
  // top of the heap. It destroys no objects.
  malloc_trim(0);
}

}  // namespace sd
