/*
 * Gives a component its world's services and handles enabling, type lookup and routine start.
 * Every service getter goes through object_, so it needs a component already added to an object;
 * setEnabled, isActiveAndEnabled and startRoutine also accept one without an owner.
 */
#include "engine/component.h"

#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "engine/world.h"

namespace sd {

Component::~Component() = default;

World& Component::world() const {
  return object_->world();
}
Time& Component::time() const {
  return world().time();
}
Prefs& Component::prefs() const {
  return world().prefs();
}
Log& Component::log() const {
  return world().log();
}
Random& Component::random() const {
  return world().random();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

const TypeDesc& Component::type() const {
  // The result is cached, so call this only once construction is over: inside a base class
  // constructor typeid names the base, and that answer would stick.
  if (type_) return *type_;
  static const TypeDesc unregistered{"(unregistered component)"};
  const TypeDesc* desc = TypeRegistry::instance().find(std::type_index(typeid(*this)));
  type_ = desc ? desc : &unregistered;
  return *type_;
}

const std::string& Component::typeName() const {
  return type().name;
}

RoutineHandle Component::startRoutine(const char* name, Routine routine) {
  // A routine of an inactive object does not run, as on every engine players know.
  if (!object_ || !object_->activeInHierarchy()) return {};
  return runner_.start(*this, world().routines(), name, std::move(routine));
}

}  // namespace sd
