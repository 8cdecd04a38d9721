#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/handle_table.h"
#include "engine/routine_frame_pool.h"

namespace sd {

class RoutineRecord;

// What a suspended routine waits for. The awaitables below only record it; the owner's runner reads it
// after the routine suspends and hands the routine to the scheduler.
enum class WaitKind { None, GameSeconds, UnscaledSeconds, NextFrame, PhysicsStep, Routine, Condition };

struct WaitSeconds {
  float seconds;
};
struct WaitUnscaledSeconds {
  float seconds;
};
struct WaitNextFrame {};
struct WaitPhysicsStep {};

// Waits this many seconds of game time: a time scale of 0 holds the routine, 0.5 doubles the wait.
inline WaitSeconds seconds(float s) {
  return {s};
}
// Waits real seconds, whatever the time scale.
inline WaitUnscaledSeconds unscaledSeconds(float s) {
  return {s};
}
inline WaitNextFrame nextFrame() {
  return {};
}
inline WaitPhysicsStep physicsStep() {
  return {};
}

template <class Predicate>
struct WaitUntil {
  Predicate predicate;
};
// Waits until the predicate (a callable returning bool) holds. It is tested once when awaited (true: no
// wait at all) and then once a frame, in the routine pass, until it holds, so each routine waiting on a
// condition costs one call of its predicate per frame. The predicate lives in the routine's frame: it
// may capture the routine's locals and its component by reference, and must not throw. A time scale of
// 0 does not hold it back.
template <class Predicate>
WaitUntil<std::decay_t<Predicate>> waitUntil(Predicate&& predicate) {
  return {std::forward<Predicate>(predicate)};
}

// A started routine as seen from outside: it never dangles, it only stops reading as running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(HandleTable* table, HandleId id) : table_(table), id_(id) {}
  bool running() const { return table_ && table_->resolve(id_) != nullptr; }
  HandleId id() const { return id_; }

 private:
  HandleTable* table_ = nullptr;
  HandleId id_;
};

// An owning handle to a coroutine frame. A component's routine returns one; startRoutine() hands it to
// the component's runner, which is the only code that ever resumes or destroys the frame.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    float waitSeconds = 0;
    HandleId waitFor;
    bool (*condition)(void*) = nullptr;  // set while waiting on waitUntil(); called with conditionState
    void* conditionState = nullptr;
    std::exception_ptr error;

    // Frames come from the recycling pool: a routine started again and again costs no heap traffic.
    static void* operator new(std::size_t bytes) { return RoutineFramePool::allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      RoutineFramePool::release(frame, bytes);
    }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool ready;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(WaitSeconds w) {
      wait = WaitKind::GameSeconds;
      waitSeconds = w.seconds;
      return {false};
    }
    Suspend await_transform(WaitUnscaledSeconds w) {
      wait = WaitKind::UnscaledSeconds;
      waitSeconds = w.seconds;
      return {false};
    }
    Suspend await_transform(WaitNextFrame) {
      wait = WaitKind::NextFrame;
      return {false};
    }
    Suspend await_transform(WaitPhysicsStep) {
      wait = WaitKind::PhysicsStep;
      return {false};
    }
    // Waits until a routine started with startRoutine() ends (or is stopped).
    Suspend await_transform(RoutineHandle child) {
      if (!child.running()) return {true};
      wait = WaitKind::Routine;
      waitFor = child.id();
      return {false};
    }
    template <class Predicate>
    struct UntilAwaiter {
      Predicate predicate;
      promise_type* promise;
      bool await_ready() { return static_cast<bool>(predicate()); }
      void await_suspend(std::coroutine_handle<>) noexcept {
        promise->wait = WaitKind::Condition;
        promise->condition = &holds;
        promise->conditionState = this;  // the awaiter stays in the frame while the routine waits
      }
      void await_resume() noexcept {
        promise->condition = nullptr;
        promise->conditionState = nullptr;
      }
      static bool holds(void* self) {
        return static_cast<bool>(static_cast<UntilAwaiter*>(self)->predicate());
      }
    };
    template <class Predicate>
    UntilAwaiter<Predicate> await_transform(WaitUntil<Predicate>&& w) {
      return {std::move(w.predicate), this};
    }
    template <class T>
    void await_transform(T&&) = delete;  // only the waits above make sense inside a routine
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

}  // namespace sd
