#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "engine/routine_record.h"

namespace sd {

class Component;
class RoutineRecord;
class RoutineScheduler;

// The routines of one component. Only the runner resumes or destroys a routine frame, and a frame
// that is running is never destroyed under itself: a stop during its own run waits for it to suspend.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the routine at once up to its first wait, as a started routine does.
  RoutineHandle start(Component& owner, RoutineScheduler& scheduler, std::string name, Routine routine);
  void stop(std::string_view name);
  void stopAll();
  bool running(std::string_view name) const;
  std::size_t count() const { return records_.size(); }

  void resume(RoutineRecord& record);

 private:
  void finish(RoutineRecord& record);
  void stopRecord(RoutineRecord& record);

  RoutineScheduler* scheduler_ = nullptr;
  std::vector<std::unique_ptr<RoutineRecord>> records_;
};

}  // namespace sd
