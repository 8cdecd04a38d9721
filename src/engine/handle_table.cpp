#include "engine/handle_table.h"

namespace sd {

HandleId HandleTable::add(Handled* target) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({});
    // Room for every slot in the free list as the table grows, so removing never allocates.
    if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
  }
  entries_[slot].target = target;
  return {slot, entries_[slot].generation};
}

void HandleTable::remove(HandleId id) {
  if (id.slot >= entries_.size() || entries_[id.slot].generation != id.generation) return;
  Entry& e = entries_[id.slot];
  e.target = nullptr;
  ++e.generation;
  if (e.generation == 0) e.generation = 1;  // 0 stays the null generation
  free_.push_back(id.slot);
}

}  // namespace sd
