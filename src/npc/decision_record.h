#pragma once

#include <array>
#include <cstddef>

#include "engine/text_format.h"

namespace sd {

// The last decisions of one NPC brain, oldest first: every change of main routine, every target taken or
// dropped with who and why, placement and the navigation-mesh failure. Someone tuning a level reads it
// (report, debug view) to see why an NPC did what it did.
//
// A fixed ring of kCapacity entries: recording never allocates. `event` is a static text; the reason is
// formatted into the entry's own buffer and cut at kReasonBytes - 1 characters.
class DecisionRecord {
 public:
  static constexpr std::size_t kCapacity = 32;
  static constexpr std::size_t kReasonBytes = 72;

  struct Entry {
    float time = 0;          // game seconds
    const char* event = "";  // static text: "routine", "target", "drop", "hunter", "placed", "navmesh"
    char reason[kReasonBytes] = {};
  };

  template <class... Args>
  void add(float time, const char* event, fmt::format_string<Args...> reason, Args&&... args) {
    Entry& e = slot();
    e.time = time;
    e.event = event;
    formatInto(e.reason, kReasonBytes, reason, std::forward<Args>(args)...);
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // 0 is the oldest kept entry.
  const Entry& at(std::size_t index) const { return ring_[(next_ + kCapacity - count_ + index) % kCapacity]; }
  // The newest entry; only when not empty.
  const Entry& last() const { return at(count_ - 1); }
  void clear() { count_ = next_ = 0; }

 private:
  Entry& slot() {
    Entry& e = ring_[next_];
    next_ = (next_ + 1) % kCapacity;
    if (count_ < kCapacity) ++count_;
    return e;
  }

  std::array<Entry, kCapacity> ring_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace sd
