#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/handle_table.h"
#include "engine/routine.h"
#include "engine/routine_runner.h"

namespace sd {

class SceneObject;
class World;
class Time;
class Prefs;
class Log;
class Random;
class CollisionShape;
struct Contact;
struct TypeDesc;

// Base of every behaviour. A component belongs to one scene object and overrides only the hooks it
// needs; the World calls them in its fixed frame order.
class Component : public Handled {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  World& world() const;
  Time& time() const;
  Prefs& prefs() const;
  Log& log() const;
  Random& random() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  const TypeDesc& type() const;
  const std::string& typeName() const;

  // --- timed routines ---
  // Starts a routine now (it runs to its first wait). Name it to stop it by name later; the name is kept
  // as a pointer, so pass a string literal (or a string that outlives the routine).
  RoutineHandle startRoutine(const char* name, Routine routine);
  RoutineHandle startRoutine(Routine routine) { return startRoutine(nullptr, std::move(routine)); }
  void stopRoutine(std::string_view name) { runner_.stop(name); }
  void stopAllRoutines() { runner_.stopAll(); }
  bool routineRunning(std::string_view name) const { return runner_.running(name); }
  RoutineRunner& routineRunner() { return runner_; }

  // --- hooks ---
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  // The base class's per-frame hooks note that the class has none of its own, so the world stops calling
  // them; an override must not call them.
  virtual void onFrame() { hooks_ &= static_cast<std::uint8_t>(~(1u << kFrameHook)); }
  virtual void onLateFrame() { hooks_ &= static_cast<std::uint8_t>(~(1u << kLateHook)); }
  virtual void onPhysicsStep() { hooks_ &= static_cast<std::uint8_t>(~(1u << kPhysicsHook)); }
  virtual void onTriggerEnter(CollisionShape&) {}
  virtual void onTriggerStay(CollisionShape&) {}
  virtual void onTriggerExit(CollisionShape&) {}
  virtual void onCollisionEnter(Contact&) {}
  virtual void onApplicationPause(bool) {}
  virtual void onGui() { hooks_ &= static_cast<std::uint8_t>(~(1u << kGuiHook)); }
  virtual void onDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable was called and onDisable not yet
  bool destroyMarked_ = false;
  std::size_t liveIndex_ = 0;
  // The per-frame hooks this component may have (all, until the base class's empty one runs), and where
  // it sits in the world's list of each: the frame loops visit only components with something to do.
  enum : int { kPhysicsHook, kFrameHook, kLateHook, kGuiHook };
  std::uint8_t hooks_ = 0x0f;
  std::size_t hookIndex_[4] = {0, 0, 0, 0};
  mutable const TypeDesc* type_ = nullptr;  // looked up once: the dynamic type never changes
  // The world stops every routine before it deletes a component, so no frame outlives the members of
  // the derived class it may refer to.
  RoutineRunner runner_;
};

}  // namespace sd
