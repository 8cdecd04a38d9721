#pragma once

#include <string>

#include "engine/handle_table.h"
#include "engine/routine.h"

namespace sd {

class Component;

// One started routine: its frame, its name and who waits for it. Owned by the component's runner.
class RoutineRecord : public Handled {
 public:
  RoutineRecord(Component& owner, std::string name, Routine routine)
      : owner(owner), name(std::move(name)), routine(std::move(routine)) {}

  Component& owner;
  std::string name;
  Routine routine;
  HandleId waiter;  // a routine waiting for this one to end
  bool resuming = false;
  bool stopRequested = false;  // stopped while its own frame was running: destroyed once it suspends
};

}  // namespace sd
