#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/handle_table.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/quality.h"
#include "engine/random.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_object.h"
#include "engine/service.h"
#include "engine/time.h"

namespace sd {

class Camera;
class ContentLibrary;
class Ui;

struct Screen {
  int width = 1280;
  int height = 720;
};

// Everything that runs: the loaded scene, the objects kept across scene loads, the clocks, the store and
// the engine services. step() runs one frame in a fixed order:
//   pending scene load; onStart of new components; the services' frameBegin; fixed physics steps
//   (onPhysicsStep, services, routines waiting a step); onFrame; due routines; onLateFrame; UI layout and
//   onGui; presentation; deferred destruction; store flush.
class World {
 public:
  explicit World(std::unique_ptr<Prefs> prefs = nullptr, std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  Prefs& prefs() { return *prefs_; }
  // Swaps in the real store before the first frame (the store logs into this world's log).
  void replacePrefs(std::unique_ptr<Prefs> prefs) {
    if (prefs) prefs_ = std::move(prefs);
  }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  QualitySettings& quality() { return quality_; }
  RoutineScheduler& routines() { return routines_; }
  HandleTable& handles() { return handles_; }
  ContentLibrary& content() { return *content_; }
  Ui& ui() { return *ui_; }

  // --- scenes ---
  // Deferred: the scene opens at the start of the next frame. Unknown or broken scenes are reported in
  // the log and the current scene stays.
  void loadScene(std::string name) { pendingScene_ = std::move(name); }
  const std::string& activeSceneName() const { return activeScene_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  // Opens a scene now (start-up and tests); returns false and logs when it cannot be built.
  bool loadSceneNow(const std::string& name);
  // Marks a root object to survive scene loads.
  void keepAcrossLoads(SceneObject& object);
  bool keptAcrossLoads(const SceneObject& object) const;

  // --- objects ---
  // A new empty object in the active scene (under parent when given), active at once.
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of an object or template with all its components and fields; links inside the copied tree
  // point into the copy.
  SceneObject& instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                           SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Adds a fully built tree (from the content library) as a root of the active scene.
  SceneObject& adopt(std::unique_ptr<SceneObject> root);
  void destroy(SceneObject& object);
  void destroy(Component& component);

  // First active object with that name, in the active scene then among kept objects.
  SceneObject* find(std::string_view name) const;
  // "/Root/Child/…": inactive objects are found too.
  SceneObject* findPath(std::string_view path) const;
  // Active objects with that tag, from an index kept as objects turn on and off and change tags: the
  // cost is that of the answer, not of the scene. Order: the one active longest first (a freshly loaded
  // scene activates in tree order). "Untagged", which most objects carry, is not indexed and walks the
  // scene instead.
  SceneObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    T* found = nullptr;
    forEachRoot([&](SceneObject& root) {
      if (!found) found = root.getInChildren<T>(includeInactive);
    });
    return found;
  }
  template <class T>
  void findAllComponents(std::vector<T*>& out, bool includeInactive = false) const {
    forEachRoot([&](SceneObject& root) { root.getAllInChildren<T>(out, includeInactive); });
  }
  // Active scene first, then the kept objects.
  void forEachRoot(const std::function<void(SceneObject&)>& visit) const;
  const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<SceneObject>>& keptRoots() const { return keptRoots_; }
  // The first enabled camera on an active object tagged "MainCamera" (the earliest created). Kept until a
  // camera is enabled or disabled or a tag changes, so asking every frame costs nothing.
  Camera* mainCamera() const;
  // Every enabled camera on an active object, in the order they were created: what can see the scene.
  // Kept until a camera is enabled or disabled.
  const std::vector<Camera*>& cameras() const;

  // --- frame ---
  void step(float unscaledSeconds);
  // The application goes to the background or comes back.
  void applicationPause(bool paused);
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Asks the allocator to give unused memory back to the system.
  void releaseUnusedMemory();
  // Flushes the store; called on quit.
  void shutdown();

  template <class T>
  T& addService(std::unique_ptr<T> service) {
    T& ref = *service;
    services_.push_back(std::move(service));
    serviceCache_.clear();
    return ref;
  }
  // The world's service of that type, or null. Looked up once per type and remembered (services are
  // never removed; adding one forgets what was remembered).
  template <class T>
  T* service() const {
    const std::size_t slot = serviceSlot<T>();
    if (slot < serviceCache_.size() && serviceCache_[slot].known)
      return static_cast<T*>(serviceCache_[slot].service);
    T* found = nullptr;
    for (auto& s : services_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (slot >= serviceCache_.size()) serviceCache_.resize(slot + 1);
    serviceCache_[slot] = {found, true};
    return found;
  }

  // Puts an object under a parent; it goes live (and active) with the parent.
  void attachChild(std::unique_ptr<SceneObject> child, SceneObject& parent);
  // Takes an object out of its parent or scene (ownership passes to the caller).
  std::unique_ptr<SceneObject> detach(SceneObject& object);

  // Hooks used by SceneObject and Component.
  void componentAttached(Component& component);
  void objectActivated(SceneObject& object);
  void objectDeactivated(SceneObject& object);
  void componentEnabledChanged(Component& component);
  void objectTagChanged(SceneObject& object, std::string_view oldTag);

 private:
  static std::size_t nextServiceSlot() {
    static std::size_t next = 0;
    return next++;
  }
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = nextServiceSlot();
    return slot;
  }
  struct CachedService {
    Service* service = nullptr;
    bool known = false;
  };
  void indexTag(SceneObject& o);
  void unindexTag(SceneObject& o, std::string_view tag);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void runStarts();
  void runFixedSteps();
  void destroyMarked();
  void destroyNow(std::unique_ptr<SceneObject> object);
  void forgetComponents(SceneObject& object);
  void compactLive();
  void unloadScene();

  Time time_;
  HandleTable handles_;
  RoutineScheduler routines_{time_};
  std::unique_ptr<Prefs> prefs_;
  Log log_;
  Random random_;
  Input input_;
  Screen screen_;
  QualitySettings quality_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<Ui> ui_;
  std::vector<std::unique_ptr<Service>> services_;
  mutable std::vector<CachedService> serviceCache_;  // by serviceSlot<T>()
  std::map<std::string, std::vector<SceneObject*>, std::less<>> tagIndex_;
  mutable Camera* mainCamera_ = nullptr;
  mutable bool mainCameraKnown_ = false;
  mutable std::vector<Camera*> cameras_;
  mutable bool camerasKnown_ = false;

  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
  std::vector<std::unique_ptr<SceneObject>> keptRoots_;

  std::vector<Component*> live_;  // created components in creation order; null = destroyed
  // The components that override onPhysicsStep, onFrame, onLateFrame and onGui, in creation order; null =
  // destroyed. Compacted with live_.
  enum HookKind {
    kPhysicsHook = Component::kPhysicsHook,
    kFrameHook = Component::kFrameHook,
    kLateHook = Component::kLateHook,
    kGuiHook = Component::kGuiHook,
    kHookKinds = 4
  };
  std::vector<Component*> hooked_[kHookKinds];
  void forgetLive(Component& c);
  void runHook(int kind, void (Component::*hook)());
  std::vector<Component*> startPending_;  // created, not started yet
  bool startsDue_ = false;                // a component was enabled since the last start walk
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<SceneObject>> destroyObjectBatch_;  // the batch being destroyed (kept for its room)
  std::vector<Ref<Component>> destroyComponentBatch_;
  bool liveHasHoles_ = false;
  float physicsAccumulator_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

}  // namespace sd
