#pragma once

#include <cstddef>

namespace sd {

// Where coroutine frames of routines live. Frames are recycled through free lists by size class (64-byte
// steps up to kMaxPooledBytes), so once a routine of a given size has run, starting it again takes no
// heap traffic; a class grows by chunks as large as all it has so far. Larger frames go to the heap directly.
// Memory taken by the pool is kept for reuse until the process ends. Main thread only, like everything else
// in the engine.
class RoutineFramePool {
 public:
  static constexpr std::size_t kClassBytes = 64;
  static constexpr std::size_t kMaxPooledBytes = 4096;

  static void* allocate(std::size_t bytes);
  static void release(void* frame, std::size_t bytes) noexcept;

  // Frame blocks taken from the heap so far (pooled and unpooled), for the dump and benchmarks.
  static std::size_t heapBlocks();
};

}  // namespace sd
