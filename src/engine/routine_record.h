#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "engine/handle_table.h"
#include "engine/routine.h"

namespace sd {

class Component;

// One started routine: its frame, its name and who waits for it. Records are recycled by the scheduler;
// while in use one sits in its component's runner list.
class RoutineRecord : public Handled {
 public:
  Component* owner = nullptr;
  // Names are string literals (or other strings that outlive the routine): kept as a pointer, compared
  // by pointer first and by text only when the pointers differ.
  const char* name = nullptr;
  std::size_t nameLength = 0;
  Routine routine;
  HandleId waiter;  // a routine waiting for this one to end
  bool resuming = false;
  bool stopRequested = false;  // stopped while its own frame was running: destroyed once it suspends
  bool linked = false;         // in its runner's list
  RoutineRecord* prev = nullptr;
  RoutineRecord* next = nullptr;

  bool named(std::string_view n) const {
    if (nameLength != n.size() || nameLength == 0) return false;
    return name == n.data() || std::memcmp(name, n.data(), nameLength) == 0;
  }
};

}  // namespace sd
