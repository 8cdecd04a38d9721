#pragma once

#include <cstddef>
#include <string_view>

#include "engine/routine.h"
#include "engine/routine_record.h"

namespace sd {

class Component;
class RoutineScheduler;

// The routines of one component, in order of start. Only the runner resumes or destroys a routine
// frame, and a frame that is running is never destroyed under itself: a stop during its own run waits
// for it to suspend. Starting and ending a routine touch no heap once the pools are warm; stopping by
// name is one walk over the component's routines.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine at once up to its first wait, as a started routine does. `name` must outlive the
  // routine (a string literal); nullptr or "" leaves it unnamed, so no stop by name reaches it.
  RoutineHandle start(Component& owner, RoutineScheduler& scheduler, const char* name, Routine routine);
  void stop(std::string_view name);
  void stopAll();
  bool running(std::string_view name) const;
  std::size_t count() const { return count_; }

  void resume(RoutineRecord& record);

 private:
  void link(RoutineRecord& record);
  void unlink(RoutineRecord& record);
  void finish(RoutineRecord& record);
  template <class Match>
  void stopMatching(Match match);

  RoutineScheduler* scheduler_ = nullptr;
  RoutineRecord* first_ = nullptr;
  RoutineRecord* last_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace sd
