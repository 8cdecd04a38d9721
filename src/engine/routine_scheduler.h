#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handle_table.h"

namespace sd {

class RoutineRecord;
class Time;

// Wakes suspended routines. Timed waits sit in heaps ordered by wake time (then by order of arrival, so
// runs are deterministic), which makes a waiting routine cost nothing per frame. Entries name routines
// by handle: a routine stopped while it waits leaves a stale entry that simply resolves to nothing.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  HandleTable& records() { return records_; }
  // Records are recycled: a start after warm-up takes one from the free list.
  RoutineRecord& acquireRecord();
  void releaseRecord(RoutineRecord& record);

  void waitGameSeconds(const RoutineRecord& r, float seconds);
  void waitUnscaledSeconds(const RoutineRecord& r, float seconds);
  void waitNextFrame(const RoutineRecord& r);
  void waitPhysicsStep(const RoutineRecord& r);
  // Tests the routine's waitUntil() predicate once in every frame pass until it holds.
  void waitCondition(const RoutineRecord& r);
  // Resumes this routine in the current pass (a routine it waited for has ended).
  void wakeSoon(HandleId id);

  // The frame's routine pass: routines woken by ended children, then those waiting a frame, then those
  // whose condition holds, then the due timed waits. A routine that waits again during the pass runs no
  // earlier than the next pass.
  void runFramePass();
  // After each physics step.
  void runPhysicsPass();

  std::size_t waitingCount() const;

 private:
  struct Timed {
    double wake;
    std::uint64_t order;
    HandleId id;
  };
  struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
      return a.wake != b.wake ? a.wake > b.wake : a.order > b.order;
    }
  };
  void push(std::vector<Timed>& heap, double wake, HandleId id);
  void runHeap(std::vector<Timed>& heap, double now);
  void resume(HandleId id);
  void drainSoon();
  void runConditions();

  const Time& time_;
  HandleTable records_;
  std::vector<Timed> gameHeap_;
  std::vector<Timed> unscaledHeap_;
  std::vector<HandleId> nextFrame_;
  std::vector<HandleId> thisFrame_;
  std::vector<HandleId> physics_;
  std::vector<HandleId> physicsNow_;
  std::vector<HandleId> soon_;
  std::vector<HandleId> soonNow_;
  std::vector<HandleId> conditions_;
  std::vector<HandleId> conditionsNow_;
  std::vector<std::unique_ptr<RoutineRecord[]>> recordStore_;
  std::size_t recordCount_ = 0;
  std::vector<RoutineRecord*> freeRecords_;
  std::uint64_t order_ = 0;
  std::uint64_t passStartOrder_ = 0;
};

}  // namespace sd
