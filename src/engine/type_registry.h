#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace sd {

class Component;
class SceneObject;
struct TypeDesc;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  ObjectRef,
  ComponentRef,
  ObjectRefList,
  ComponentRefList,
  FloatList,
  IntList,
  StringList,
  Vec3List
};
const char* fieldKindName(FieldKind kind);

// Colours are their own type so content and the dump can tell them from positions.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// A field or argument value in transit (content loader, dump, buttons, automation). References travel
// as raw targets: they are checked against the field's type when set.
using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec2, glm::vec3, Color,
                           Handled*, std::vector<Handled*>, std::vector<float>, std::vector<int>,
                           std::vector<std::string>, std::vector<glm::vec3>>;

struct FieldDesc {
  std::string name;
  FieldKind kind;
  std::type_index refType = typeid(void);  // component type of component reference fields
  std::function<Value(Component&)> get;
  std::function<bool(Component&, const Value&)> set;  // false when the value does not fit the field
  // For component references: the component of the field's type on an object, if any.
  std::function<Component*(SceneObject&)> pick;
  // Optional: what content must also satisfy beyond fitting the kind (checked as a scene is built).
  bool (*check)(const Value& value, std::string& reason) = nullptr;
};

// Vec3 arguments are written "x,y,z"; component references are given by their object (the component
// of the parameter's type on it).
enum class ArgKind { Bool, Int, Float, String, ObjectRef, Vec3 };
const char* argKindName(ArgKind kind);
// Reads a Vec3 argument, "x,y,z" with three finite numbers; false for anything else.
bool parseVec3Argument(std::string_view text, glm::vec3& out);

struct OpDesc {
  std::string name;
  int id = 0;  // the name's MessageId value
  std::vector<ArgKind> params;
  bool startsRoutine = false;  // operations returning a routine start it under their own name
  std::function<void(Component&, const std::vector<Value>&)> invoke;
};

struct TypeDesc {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<OpDesc> ops;
  std::vector<std::string> bases;
  // Whether the type has trigger hooks of its own (onTriggerEnter, Stay or Exit); the physics leaves
  // trigger pairs that nobody hears out of its contact tests. Types not registered count as hearing.
  bool hearsTriggers = true;

  const FieldDesc* field(std::string_view n) const;
  const OpDesc* op(std::string_view n) const;
  const OpDesc* op(int messageId) const;
  bool is(std::string_view typeName) const;  // this type or one it inherits
};

namespace detail {
template <class M>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<glm::vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldTraits<glm::vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<std::vector<float>> {
  static constexpr FieldKind kind = FieldKind::FloatList;
};
template <>
struct FieldTraits<std::vector<int>> {
  static constexpr FieldKind kind = FieldKind::IntList;
};
template <>
struct FieldTraits<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::StringList;
};
template <>
struct FieldTraits<std::vector<glm::vec3>> {
  static constexpr FieldKind kind = FieldKind::Vec3List;
};

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgTraits<glm::vec3> {
  static constexpr ArgKind kind = ArgKind::Vec3;
};
template <>
struct ArgTraits<Ref<SceneObject>> {
  static constexpr ArgKind kind = ArgKind::ObjectRef;
};
template <class T>
struct ArgTraits<Ref<T>> {
  static constexpr ArgKind kind = ArgKind::ObjectRef;
};

template <class A>
A argAs(const Value& v);
template <>
bool argAs<bool>(const Value& v);
template <>
int argAs<int>(const Value& v);
template <>
float argAs<float>(const Value& v);
template <>
std::string argAs<std::string>(const Value& v);
template <>
Ref<SceneObject> argAs<Ref<SceneObject>>(const Value& v);
template <>
glm::vec3 argAs<glm::vec3>(const Value& v);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsRefVector : std::false_type {};
template <class T>
struct IsRefVector<std::vector<Ref<T>>> : std::true_type {
  using Target = T;
};

Handled* startOpRoutine(Component& c, const char* name, Routine r);
int operationId(std::string_view name);
Component* asComponent(Handled* h);
SceneObject* asObject(Handled* h);
Component* pickComponent(SceneObject& o, const std::type_index& type);

// An operation's argument: a component reference arrives as its object (or as the component itself).
template <class T>
struct IsComponentRef : std::false_type {};
template <class T>
struct IsComponentRef<Ref<T>> : std::bool_constant<!std::is_same_v<T, SceneObject>> {};

template <class A>
A argFor(const Value& v) {
  if constexpr (IsComponentRef<A>::value) {
    using Target = typename IsRef<A>::Target;
    auto* h = std::get_if<Handled*>(&v);
    if (!h || !*h) return {};
    if (auto* t = dynamic_cast<Target*>(asComponent(*h))) return A(t);
    SceneObject* o = asObject(*h);
    return o ? A(dynamic_cast<Target*>(pickComponent(*o, typeid(Target)))) : A();
  } else {
    return argAs<A>(v);
  }
}
}  // namespace detail

// Builder handed to each component's describe(): registers fields and operations by their names.
template <class T>
class TypeInfo {
 public:
  explicit TypeInfo(TypeDesc& desc) : desc_(desc) {}

  template <class C, class M>
  TypeInfo& field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldDesc f;
    f.name = name;
    if constexpr (detail::IsRef<M>::value) {
      using Target = typename detail::IsRef<M>::Target;
      if constexpr (std::is_same_v<Target, SceneObject>) {
        f.kind = FieldKind::ObjectRef;
        f.get = [member](Component& c) -> Value {
          return static_cast<Handled*>((static_cast<T&>(c).*member).get());
        };
        f.set = [member](Component& c, const Value& v) {
          auto* h = std::get_if<Handled*>(&v);
          if (!h) return false;
          SceneObject* o = *h ? detail::asObject(*h) : nullptr;
          if (*h && !o) return false;
          static_cast<T&>(c).*member = Ref<SceneObject>(o);
          return true;
        };
      } else {
        f.kind = FieldKind::ComponentRef;
        f.refType = typeid(Target);
        f.get = [member](Component& c) -> Value {
          return static_cast<Handled*>(static_cast<Component*>((static_cast<T&>(c).*member).get()));
        };
        f.set = [member](Component& c, const Value& v) {
          auto* h = std::get_if<Handled*>(&v);
          if (!h) return false;
          Target* t = *h ? dynamic_cast<Target*>(detail::asComponent(*h)) : nullptr;
          if (*h && !t) return false;
          static_cast<T&>(c).*member = Ref<Target>(t);
          return true;
        };
        f.pick = [](SceneObject& o) { return detail::pickComponent(o, typeid(Target)); };
      }
    } else if constexpr (detail::IsRefVector<M>::value) {
      using Target = typename detail::IsRefVector<M>::Target;
      constexpr bool isObject = std::is_same_v<Target, SceneObject>;
      f.kind = isObject ? FieldKind::ObjectRefList : FieldKind::ComponentRefList;
      if constexpr (!isObject) {
        f.refType = typeid(Target);
        f.pick = [](SceneObject& o) { return detail::pickComponent(o, typeid(Target)); };
      }
      f.get = [member](Component& c) -> Value {
        std::vector<Handled*> out;
        for (auto& r : static_cast<T&>(c).*member) {
          if constexpr (isObject)
            out.push_back(static_cast<Handled*>(r.get()));
          else
            out.push_back(static_cast<Handled*>(static_cast<Component*>(r.get())));
        }
        return out;
      };
      f.set = [member](Component& c, const Value& v) {
        auto* list = std::get_if<std::vector<Handled*>>(&v);
        if (!list) return false;
        M refs;
        for (Handled* h : *list) {
          Target* t = nullptr;
          if (h) {
            if constexpr (isObject)
              t = detail::asObject(h);
            else
              t = dynamic_cast<Target*>(detail::asComponent(h));
            if (!t) return false;
          }
          refs.push_back(Ref<Target>(t));
        }
        static_cast<T&>(c).*member = std::move(refs);
        return true;
      };
    } else {
      f.kind = detail::FieldTraits<M>::kind;
      f.get = [member](Component& c) -> Value { return static_cast<T&>(c).*member; };
      f.set = [member](Component& c, const Value& v) {
        if constexpr (std::is_same_v<M, float>) {
          if (auto* i = std::get_if<int>(&v)) {
            static_cast<T&>(c).*member = static_cast<float>(*i);
            return true;
          }
        }
        auto* m = std::get_if<M>(&v);
        if (!m) return false;
        static_cast<T&>(c).*member = *m;
        return true;
      };
    }
    replaceOrAdd(desc_.fields, std::move(f));
    return *this;
  }

  template <class C, class R, class... A>
  TypeInfo& op(const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    OpDesc o;
    o.name = name;
    o.id = detail::operationId(name);
    o.params = {detail::ArgTraits<std::decay_t<A>>::kind...};
    o.startsRoutine = std::is_same_v<R, Routine>;
    // describe() names operations with string literals, which outlive every routine they start.
    o.invoke = [fn, name](Component& c, const std::vector<Value>& args) {
      call(static_cast<T&>(c), fn, name, args, std::index_sequence_for<A...>{});
    };
    replaceOrAdd(desc_.ops, std::move(o));
    return *this;
  }

  // Adds a load-time check to a field already described (see FieldDesc::check).
  TypeInfo& check(const char* fieldName, bool (*fn)(const Value&, std::string&)) {
    for (auto& f : desc_.fields)
      if (f.name == fieldName) f.check = fn;
    return *this;
  }

  // Takes over the fields and operations of a registered base class.
  template <class B>
  TypeInfo& inherit();

 private:
  template <class C, class R, class... A, std::size_t... I>
  static void call(T& target, R (C::*fn)(A...), const char* name, const std::vector<Value>& args,
                   std::index_sequence<I...>) {
    if constexpr (std::is_same_v<R, Routine>) {
      detail::startOpRoutine(target, name, (target.*fn)(detail::argFor<std::decay_t<A>>(args[I])...));
    } else {
      (target.*fn)(detail::argFor<std::decay_t<A>>(args[I])...);
    }
  }
  template <class D>
  static void replaceOrAdd(std::vector<D>& list, D item) {
    for (auto& existing : list)
      if (existing.name == item.name) {
        existing = std::move(item);
        return;
      }
    list.push_back(std::move(item));
  }
  TypeDesc& desc_;
};

// All component types by name. Filled by static registrars before main(); read-only afterwards. Type
// descriptions are built on first use so base classes need not register first.
class TypeRegistry {
 public:
  static TypeRegistry& instance();

  template <class T>
  void add(const char* name) {
    Entry e;
    e.name = name;
    e.type = typeid(T);
    e.build = [](TypeDesc& d) {
      d.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
      using TriggerHook = void (Component::*)(CollisionShape&);
      d.hearsTriggers = !std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerStay), TriggerHook> ||
                        !std::is_same_v<decltype(&T::onTriggerExit), TriggerHook>;
      TypeInfo<T> info(d);
      T::describe(info);
    };
    entries_.emplace(e.name, std::move(e));
    byType_.emplace(std::type_index(typeid(T)), name);
  }

  const TypeDesc* find(std::string_view name);
  const TypeDesc* find(const std::type_index& type);
  std::vector<std::string> names() const;

  // The number of an operation name, handed out on first use (types' operations and senders share it).
  int operationId(std::string_view name);
  // 0 when no type has ever named an operation so.
  int findOperationId(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<void(TypeDesc&)> build;
    std::unique_ptr<TypeDesc> desc;
    bool building = false;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::type_index, std::string> byType_;
  std::map<std::string, int, std::less<>> operationIds_;
};

template <class T>
template <class B>
TypeInfo<T>& TypeInfo<T>::inherit() {
  static_assert(std::is_base_of_v<B, T>);
  const TypeDesc* base = TypeRegistry::instance().find(std::type_index(typeid(B)));
  if (!base) return *this;
  for (const auto& f : base->fields) replaceOrAdd(desc_.fields, f);
  for (const auto& o : base->ops) replaceOrAdd(desc_.ops, o);
  desc_.bases.push_back(base->name);
  for (const auto& b : base->bases) desc_.bases.push_back(b);
  return *this;
}

template <class T>
struct TypeRegistrar {
  explicit TypeRegistrar(const char* name) { TypeRegistry::instance().add<T>(name); }
};

}  // namespace sd

// Registers a component type under its class name; place it in the class's .cpp file.
#define SD_REGISTER_COMPONENT(T) static const ::sd::TypeRegistrar<T> sdRegistrar_##T(#T)
