#pragma once

#include <cstdint>
#include <vector>

namespace sd {

class Handled;

// Slot plus generation: a handle that outlives its target resolves to nothing instead of dangling.
// Generation 0 never names a live entry, so a default HandleId is the null handle.
struct HandleId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const HandleId&, const HandleId&) = default;
};

class HandleTable {
 public:
  HandleId add(Handled* target);
  void remove(HandleId id);
  Handled* resolve(HandleId id) const {
    if (id.slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[id.slot];
    return e.generation == id.generation ? e.target : nullptr;
  }
  std::size_t liveCount() const { return entries_.size() - free_.size(); }

 private:
  struct Entry {
    Handled* target = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
};

// Base of everything a Ref can point at (scene objects and components).
class Handled {
 public:
  Handled() = default;
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  virtual ~Handled() { releaseHandle(); }

  HandleTable* handleTable() const { return table_; }
  HandleId handleId() const { return id_; }
  void bindHandle(HandleTable& table) {
    if (table_) return;
    table_ = &table;
    id_ = table.add(this);
  }
  void releaseHandle() {
    if (table_) table_->remove(id_);
    table_ = nullptr;
    id_ = {};
  }

 private:
  HandleTable* table_ = nullptr;
  HandleId id_;
};

}  // namespace sd
