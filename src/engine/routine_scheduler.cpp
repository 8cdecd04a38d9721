#include "engine/routine_scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/routine_record.h"
#include "engine/time.h"

namespace sd {

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
  // Room for a level's worth of waiting routines (a few per NPC for a couple of hundred NPCs), so the
  // lists do not grow in the middle of a fight.
  gameHeap_.reserve(2048);
  unscaledHeap_.reserve(256);
  nextFrame_.reserve(1024);
  thisFrame_.reserve(1024);
  physics_.reserve(256);
  physicsNow_.reserve(256);
  soon_.reserve(256);
  soonNow_.reserve(256);
  conditions_.reserve(512);
  conditionsNow_.reserve(512);
  recordStore_.reserve(64);
  freeRecords_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() = default;

RoutineRecord& RoutineScheduler::acquireRecord() {
  if (freeRecords_.empty()) {
    // Records come in batches as large as all made so far: a rising count of routines reaches the heap
    // only now and then.
    const std::size_t batch = std::max<std::size_t>(64, recordCount_);
    recordStore_.push_back(std::make_unique<RoutineRecord[]>(batch));
    recordCount_ += batch;
    // Room for every record ever made, so giving one back never allocates.
    freeRecords_.reserve(recordCount_);
    for (std::size_t i = batch; i-- > 0;) freeRecords_.push_back(&recordStore_.back()[i]);
  }
  RoutineRecord* r = freeRecords_.back();
  freeRecords_.pop_back();
  return *r;
}

void RoutineScheduler::releaseRecord(RoutineRecord& record) {
  freeRecords_.push_back(&record);
}

void RoutineScheduler::push(std::vector<Timed>& heap, double wake, HandleId id) {
  heap.push_back({wake, order_++, id});
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::waitGameSeconds(const RoutineRecord& r, float seconds) {
  if (seconds <= 0.f) return waitNextFrame(r);  // a zero wait still yields one frame
  push(gameHeap_, time_.time() + seconds, r.handleId());
}

void RoutineScheduler::waitUnscaledSeconds(const RoutineRecord& r, float seconds) {
  if (seconds <= 0.f) return waitNextFrame(r);
  push(unscaledHeap_, time_.unscaledTime() + seconds, r.handleId());
}

void RoutineScheduler::waitNextFrame(const RoutineRecord& r) {
  nextFrame_.push_back(r.handleId());
}
void RoutineScheduler::waitPhysicsStep(const RoutineRecord& r) {
  physics_.push_back(r.handleId());
}
void RoutineScheduler::waitCondition(const RoutineRecord& r) {
  conditions_.push_back(r.handleId());
}
void RoutineScheduler::wakeSoon(HandleId id) {
  soon_.push_back(id);
}

void RoutineScheduler::resume(HandleId id) {
  auto* record = static_cast<RoutineRecord*>(records_.resolve(id));
  if (record) record->owner->routineRunner().resume(*record);
}

void RoutineScheduler::drainSoon() {
  while (!soon_.empty()) {
    soonNow_.swap(soon_);
    for (HandleId id : soonNow_) resume(id);
    soonNow_.clear();
  }
}

void RoutineScheduler::runConditions() {
  // Routines that wait again during this walk join conditions_ and are tested from the next pass on.
  conditionsNow_.swap(conditions_);
  for (HandleId id : conditionsNow_) {
    auto* record = static_cast<RoutineRecord*>(records_.resolve(id));
    if (!record) continue;  // stopped while it waited
    auto& promise = record->routine.handle().promise();
    if (!promise.condition) continue;
    if (promise.condition(promise.conditionState)) {
      resume(id);
      drainSoon();
    } else {
      conditions_.push_back(id);
    }
  }
  conditionsNow_.clear();
}

void RoutineScheduler::runHeap(std::vector<Timed>& heap, double now) {
  // Entries pushed during this pass are left for the next one even if already due. Frame times summed
  // in floating point land a hair short of round wake times, hence the small tolerance.
  constexpr double kTolerance = 1e-6;
  while (!heap.empty() && heap.front().wake <= now + kTolerance && heap.front().order < passStartOrder_) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    HandleId id = heap.back().id;
    heap.pop_back();
    resume(id);
    drainSoon();
  }
}

void RoutineScheduler::runFramePass() {
  passStartOrder_ = order_;
  drainSoon();
  thisFrame_.swap(nextFrame_);
  for (HandleId id : thisFrame_) {
    resume(id);
    drainSoon();
  }
  thisFrame_.clear();
  runConditions();
  runHeap(gameHeap_, time_.time());
  runHeap(unscaledHeap_, time_.unscaledTime());
}

void RoutineScheduler::runPhysicsPass() {
  physicsNow_.swap(physics_);
  for (HandleId id : physicsNow_) {
    resume(id);
    drainSoon();
  }
  physicsNow_.clear();
}

std::size_t RoutineScheduler::waitingCount() const {
  return records_.liveCount();
}

}  // namespace sd
