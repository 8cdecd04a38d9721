#include "engine/routine_runner.h"

#include <algorithm>
#include <exception>

#include "engine/component.h"
#include "engine/routine_record.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace sd {

RoutineRunner::~RoutineRunner() {
  stopAll();
}

RoutineHandle RoutineRunner::start(Component& owner, RoutineScheduler& scheduler, std::string name,
                                   Routine routine) {
  if (!routine.valid()) return {};
  scheduler_ = &scheduler;
  records_.push_back(std::make_unique<RoutineRecord>(owner, std::move(name), std::move(routine)));
  RoutineRecord& record = *records_.back();
  record.bindHandle(scheduler.records());
  RoutineHandle handle(&scheduler.records(), record.handleId());
  resume(record);
  return handle;
}

void RoutineRunner::resume(RoutineRecord& record) {
  Routine::Handle h = record.routine.handle();
  record.resuming = true;
  h.resume();
  record.resuming = false;

  auto& promise = h.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      record.owner.world().log().errorf("Routine '{}' of {} stopped with an error: {}", record.name,
                                        record.owner.object().path(), e.what());
    } catch (...) {
      record.owner.world().log().errorf("Routine '{}' of {} stopped with an unknown error", record.name,
                                        record.owner.object().path());
    }
    return finish(record);
  }
  if (h.done() || record.stopRequested) return finish(record);

  const WaitKind wait = std::exchange(promise.wait, WaitKind::None);
  switch (wait) {
    case WaitKind::GameSeconds:
      scheduler_->waitGameSeconds(record, promise.waitSeconds);
      break;
    case WaitKind::UnscaledSeconds:
      scheduler_->waitUnscaledSeconds(record, promise.waitSeconds);
      break;
    case WaitKind::NextFrame:
    case WaitKind::None:
      scheduler_->waitNextFrame(record);
      break;
    case WaitKind::PhysicsStep:
      scheduler_->waitPhysicsStep(record);
      break;
    case WaitKind::Routine: {
      auto* child = static_cast<RoutineRecord*>(scheduler_->records().resolve(promise.waitFor));
      if (child)
        child->waiter = record.handleId();
      else
        scheduler_->wakeSoon(record.handleId());
      break;
    }
  }
}

void RoutineRunner::finish(RoutineRecord& record) {
  if (scheduler_ && scheduler_->records().resolve(record.waiter)) scheduler_->wakeSoon(record.waiter);
  auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.get() == &record; });
  if (it == records_.end()) return;
  std::unique_ptr<RoutineRecord> dying = std::move(*it);
  records_.erase(it);
  dying->releaseHandle();
  dying.reset();  // the frame dies here, after the list no longer holds it
}

void RoutineRunner::stopRecord(RoutineRecord& record) {
  if (record.resuming)
    record.stopRequested = true;
  else
    finish(record);
}

void RoutineRunner::stop(std::string_view name) {
  std::vector<RoutineRecord*> matching;
  for (auto& r : records_)
    if (r->name == name) matching.push_back(r.get());
  for (RoutineRecord* r : matching) {
    auto still = std::find_if(records_.begin(), records_.end(), [&](const auto& p) { return p.get() == r; });
    if (still != records_.end()) stopRecord(*r);
  }
}

void RoutineRunner::stopAll() {
  std::vector<RoutineRecord*> all;
  for (auto& r : records_) all.push_back(r.get());
  for (RoutineRecord* r : all) {
    auto still = std::find_if(records_.begin(), records_.end(), [&](const auto& p) { return p.get() == r; });
    if (still != records_.end()) stopRecord(*r);
  }
}

bool RoutineRunner::running(std::string_view name) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const auto& r) { return r->name == name && !r->stopRequested; });
}

}  // namespace sd
