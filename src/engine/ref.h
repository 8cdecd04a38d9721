#pragma once

#include <type_traits>

#include "engine/handle_table.h"

namespace sd {

// A link to another scene object or component. It reads as empty once the target is destroyed, so
// holding one across frames is always safe; an unset optional link is simply an empty Ref.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, a Ref is made from what it points at
    if (target && target->handleTable()) {
      table_ = target->handleTable();
      id_ = target->handleId();
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  T* get() const {
    if (!table_) return nullptr;
    return static_cast<T*>(table_->resolve(id_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() {
    table_ = nullptr;
    id_ = {};
  }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  HandleTable* table_ = nullptr;
  HandleId id_;
};

}  // namespace sd
