/*
 * Keeps one component's coroutines in a linked list and drives each from its first run to the
 * destruction of its frame. start() takes a record from the scheduler, links it and calls
 * resume(), which runs the frame until it suspends and then files it with the scheduler under the
 * wait it asked for, or passes it to finish(). The scheduler calls resume() again when that wait
 * is over. The flags resuming and stopRequested, shared by resume() and stopMatching(), put off a
 * stop that hits a running frame.
 */
#include "engine/routine_runner.h"

#include <cstring>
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

RoutineHandle RoutineRunner::start(Component& owner, RoutineScheduler& scheduler, const char* name,
                                   Routine routine) {
  if (!routine.valid()) return {};
  scheduler_ = &scheduler;
  RoutineRecord& record = scheduler.acquireRecord();
  record.owner = &owner;
  record.name = name;
  record.nameLength = name ? std::strlen(name) : 0;
  record.routine = std::move(routine);
  record.waiter = {};
  record.resuming = false;
  record.stopRequested = false;
  link(record);
  record.bindHandle(scheduler.records());
  // Built before the first run: a routine that ends without waiting is finished inside resume(),
  // which releases its handle and recycles the record.
  RoutineHandle handle(&scheduler.records(), record.handleId());
  resume(record);
  return handle;
}

void RoutineRunner::link(RoutineRecord& record) {
  record.prev = last_;
  record.next = nullptr;
  if (last_)
    last_->next = &record;
  else
    first_ = &record;
  last_ = &record;
  record.linked = true;
  ++count_;
}

void RoutineRunner::unlink(RoutineRecord& record) {
  // Records stopped through stopMatching() reach finish() already unlinked; unlinking them twice
  // would overwrite first_ and last_ and lower count_ again.
  if (!record.linked) return;
  if (record.prev)
    record.prev->next = record.next;
  else
    first_ = record.next;
  if (record.next)
    record.next->prev = record.prev;
  else
    last_ = record.prev;
  record.prev = record.next = nullptr;
  record.linked = false;
  --count_;
}

void RoutineRunner::resume(RoutineRecord& record) {
  Routine::Handle h = record.routine.handle();
  record.resuming = true;
  h.resume();
  record.resuming = false;

  auto& promise = h.promise();
  if (promise.error) {
    const char* name = record.name ? record.name : "";
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      record.owner->world().log().errorf("Routine '{}' of {} stopped with an error: {}", name,
                                         record.owner->object().path(), e.what());
    } catch (...) {
      record.owner->world().log().errorf("Routine '{}' of {} stopped with an unknown error", name,
                                         record.owner->object().path());
    }
    // finish() destroys the frame that holds promise and recycles the record, so neither may be
    // touched after it.
    return finish(record);
  }
  if (h.done() || record.stopRequested) return finish(record);

  // Reset as it is read, so a later suspension that sets no kind counts as None and waits for the
  // next frame.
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
    case WaitKind::Condition:
      scheduler_->waitCondition(record);
      break;
    case WaitKind::Routine: {
      // A child that has already ended resolves to null; the waiter is then queued at once, since
      // no finish() is left to wake it.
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
  unlink(record);
  record.releaseHandle();
  {
    // The frame dies here, after the list no longer holds it: its destructors may start or stop
    // routines of this runner.
    Routine dying = std::move(record.routine);
  }
  record.owner = nullptr;
  record.name = nullptr;
  record.nameLength = 0;
  // Last, because from here acquireRecord() may hand this record to a new routine.
  scheduler_->releaseRecord(record);
}

template <class Match>
void RoutineRunner::stopMatching(Match match) {
  // One walk takes every match out of the list into a private chain; frames are destroyed afterwards,
  // so whatever their destructors do to the list cannot upset the walk.
  RoutineRecord* dying = nullptr;
  RoutineRecord* dyingLast = nullptr;
  for (RoutineRecord* r = first_; r;) {
    RoutineRecord* next = r->next;
    if (match(*r)) {
      // A running frame stays linked and only gets the flag; resume() finishes it once it
      // suspends. With A, B and C listed and B running, stopAll() chains A and C, and count_ falls
      // from 3 to 1.
      if (r->resuming) {
        r->stopRequested = true;
      } else {
        unlink(*r);
        if (dyingLast)
          dyingLast->next = r;
        else
          dying = r;
        dyingLast = r;
      }
    }
    r = next;
  }
  while (dying) {
    RoutineRecord* r = dying;
    // Step on before finish(), which gives r back to the scheduler.
    dying = r->next;
    r->next = nullptr;
    finish(*r);
  }
}

void RoutineRunner::stop(std::string_view name) {
  if (name.empty()) return;
  stopMatching([&](const RoutineRecord& r) { return r.named(name); });
}

void RoutineRunner::stopAll() {
  stopMatching([](const RoutineRecord&) { return true; });
}

bool RoutineRunner::running(std::string_view name) const {
  // A routine flagged for stopping is still linked but no longer counts as running.
  for (const RoutineRecord* r = first_; r; r = r->next)
    if (!r->stopRequested && r->named(name)) return true;
  return false;
}

}  // namespace sd
