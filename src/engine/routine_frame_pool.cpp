#include "engine/routine_frame_pool.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A recycled frame stays poisoned while it waits in a free list, so a routine frame used after it died
// is still reported under AddressSanitizer.
#define SD_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SD_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SD_POISON(p, n) ((void)(p), (void)(n))
#define SD_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sd {

namespace {

constexpr std::size_t kClassCount = RoutineFramePool::kMaxPooledBytes / RoutineFramePool::kClassBytes;

struct FreeBlock {
  FreeBlock* next;
};

struct PoolState {
  std::array<FreeBlock*, kClassCount> free{};
  std::size_t heapBlocks = 0;
};

// Never destroyed: frames of objects that die during static destruction may still come back to it, and
// the blocks stay reachable from here, so leak checkers do not report them.
PoolState& state() {
  static PoolState* s = new PoolState();
  return *s;
}

std::size_t classOf(std::size_t bytes) {
  return (bytes + RoutineFramePool::kClassBytes - 1) / RoutineFramePool::kClassBytes - 1;
}

}  // namespace

void* RoutineFramePool::allocate(std::size_t bytes) {
  PoolState& s = state();
  if (bytes == 0) bytes = 1;
  if (bytes > kMaxPooledBytes) {
    ++s.heapBlocks;
    return ::operator new(bytes);
  }
  const std::size_t c = classOf(bytes);
  if (FreeBlock* block = s.free[c]) {
    s.free[c] = block->next;
    SD_UNPOISON(block, (c + 1) * kClassBytes);
    return block;
  }
  ++s.heapBlocks;
  return ::operator new((c + 1) * kClassBytes);
}

void RoutineFramePool::release(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  if (bytes == 0) bytes = 1;
  if (bytes > kMaxPooledBytes) {
    ::operator delete(frame);
    return;
  }
  PoolState& s = state();
  const std::size_t c = classOf(bytes);
  auto* block = static_cast<FreeBlock*>(frame);
  block->next = s.free[c];
  s.free[c] = block;
  SD_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), (c + 1) * kClassBytes - sizeof(FreeBlock));
}

std::size_t RoutineFramePool::heapBlocks() {
  return state().heapBlocks;
}

}  // namespace sd
