/*
 * Serves component type descriptions by name or C++ type and hands out the numbers of operation
 * names. Registrars only store entries; the first lookup of a type runs its build function, which
 * may look up base classes through the same path, and later lookups return the stored description.
 * Types and message senders draw operation numbers from one table, so equal names meet as equal
 * integers. The detail functions turn loosely typed values and handles into the arguments and
 * components that the TypeInfo templates ask for.
 */
#include "engine/type_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/component.h"
#include "engine/message_id.h"
#include "engine/scene_object.h"

namespace sd {

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "a boolean";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a text";
    case FieldKind::Vec2:
      return "a list of 2 numbers";
    case FieldKind::Vec3:
      return "a list of 3 numbers";
    case FieldKind::Color:
      return "a colour [r, g, b] or [r, g, b, a]";
    case FieldKind::ObjectRef:
      return "an object path";
    case FieldKind::ComponentRef:
      return "a component path";
    case FieldKind::ObjectRefList:
      return "a list of object paths";
    case FieldKind::ComponentRefList:
      return "a list of component paths";
    case FieldKind::FloatList:
      return "a list of numbers";
    case FieldKind::IntList:
      return "a list of integers";
    case FieldKind::StringList:
      return "a list of texts";
    case FieldKind::Vec3List:
      return "a list of [x, y, z] points";
  }
  // With no default case, a compiler can warn when a new kind is missing above; this line only
  // answers values outside the enumerators.
  return "a value";
}

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::String:
      return "a quoted text";
    case ArgKind::ObjectRef:
      return "an object path or none";
    case ArgKind::Vec3:
      return "a point x,y,z";
  }
  return "a value";
}

// Takes one number per round: the first two must be followed by a comma and the last must not, so
// "1,2" fails in the second round and "1,2,3,4" in the third. On failure the caller's vector is
// left untouched.
bool parseVec3Argument(std::string_view text, glm::vec3& out) {
  glm::vec3 v(0.f);
  for (int axis = 0; axis < 3; ++axis) {
    const std::size_t comma = text.find(',');
    if ((axis < 2) != (comma != std::string_view::npos)) return false;
    const std::string part(text.substr(0, comma));
    if (part.empty()) return false;
    char* end = nullptr;
    const float f = std::strtof(part.c_str(), &end);
    // strtof stops quietly at the first character it can't use, so the end check rejects "2x". It
    // also accepts "inf" and "nan", which the finite check turns away.
    if (end != part.c_str() + part.size() || !std::isfinite(f)) return false;
    v[axis] = f;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  out = v;
  return true;
}

const FieldDesc* TypeDesc::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpDesc* TypeDesc::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Zero is what findOperationId answers for an unknown name, so it must match nothing, not even an
// OpDesc whose id was left at its default.
const OpDesc* TypeDesc::op(int messageId) const {
  if (messageId == 0) return nullptr;
  for (const auto& o : ops)
    if (o.id == messageId) return &o;
  return nullptr;
}

int TypeRegistry::operationId(std::string_view name) {
  auto it = operationIds_.find(name);
  if (it != operationIds_.end()) return it->second;
  // Names are not removed, so size plus one is always unused: the first name gets 1, the fourth
  // gets 4, and 0 stays free to mean unknown.
  const int id = static_cast<int>(operationIds_.size()) + 1;
  operationIds_.emplace(std::string(name), id);
  return id;
}

int TypeRegistry::findOperationId(std::string_view name) const {
  auto it = operationIds_.find(name);
  return it == operationIds_.end() ? 0 : it->second;
}

MessageId::MessageId(std::string_view operationName)
    : id_(TypeRegistry::instance().operationId(operationName)) {}

// One flat search covers the whole ancestry, because inherit() copies the base's own bases along
// with its name.
bool TypeDesc::is(std::string_view typeName) const {
  return name == typeName || std::find(bases.begin(), bases.end(), typeName) != bases.end();
}

TypeRegistry& TypeRegistry::instance() {
  // Built on the first call, so static registrars in other .cpp files can use it whatever order
  // they are initialised in.
  static TypeRegistry registry;
  return registry;
}

// The description sits behind a unique_ptr and is built once, so the returned pointer stays valid
// and repeated lookups give the same one.
const TypeDesc* TypeRegistry::find(std::string_view name) {
  auto it = entries_.find(std::string(name));
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  if (!e.desc) {
    if (e.building) return nullptr;  // a type that inherits itself
    // Set before building, since describe() can reach back into this function through inherit().
    e.building = true;
    auto desc = std::make_unique<TypeDesc>();
    desc->name = e.name;
    desc->type = e.type;
    e.build(*desc);
    e.desc = std::move(desc);
    e.building = false;
  }
  return e.desc.get();
}

const TypeDesc* TypeRegistry::find(const std::type_index& type) {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : find(it->second);
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : entries_) out.push_back(name);
  // The map has no defined order; sorting makes the list the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

namespace detail {

template <>
bool argAs<bool>(const Value& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return false;
}
// A float is cut towards zero, so 2.9 gives 2. Like its siblings, this answers a value of an
// unsuitable kind with a default instead of an error.
template <>
int argAs<int>(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
  return 0;
}
template <>
float argAs<float>(const Value& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  return 0.f;
}
template <>
std::string argAs<std::string>(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
template <>
Ref<SceneObject> argAs<Ref<SceneObject>>(const Value& v) {
  if (auto* h = std::get_if<Handled*>(&v)) return Ref<SceneObject>(asObject(*h));
  return {};
}

template <>
glm::vec3 argAs<glm::vec3>(const Value& v) {
  if (auto* p = std::get_if<glm::vec3>(&v)) return *p;
  return glm::vec3(0.f);
}

int operationId(std::string_view name) {
  return TypeRegistry::instance().operationId(name);
}

Handled* startOpRoutine(Component& c, const char* name, Routine r) {
  c.startRoutine(name, std::move(r));
  return nullptr;
}

// Null goes in and comes out as null, so callers that must tell an empty reference from one of the
// wrong kind test the handle first, as the field setters do.
Component* asComponent(Handled* h) {
  return dynamic_cast<Component*>(h);
}
SceneObject* asObject(Handled* h) {
  return dynamic_cast<SceneObject*>(h);
}

// Exact matches are tried over the whole object first, so a derived component placed earlier can't
// win over one of the very type asked for.
Component* pickComponent(SceneObject& o, const std::type_index& type) {
  for (auto& c : o.components()) {
    if (std::type_index(typeid(*c)) == type) return c.get();
  }
  // A field may name a base class: accept a component whose registered type inherits it.
  const TypeDesc* wanted = TypeRegistry::instance().find(type);
  if (!wanted) return nullptr;
  for (auto& c : o.components())
    if (c->type().is(wanted->name)) return c.get();
  return nullptr;
}

}  // namespace detail
}  // namespace sd
