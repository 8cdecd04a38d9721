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

// Blocks of a class come in chunks, each at least as large as all the class's chunks before it, so a
// count of routines that keeps rising (a crowd closing in) reaches the heap only now and then.
struct Chunk {
  Chunk* next;
  std::size_t bytes;
};
constexpr std::size_t kChunkHeader = (sizeof(Chunk) + 15) / 16 * 16;
constexpr std::size_t kFirstChunkBlocks = 8;

struct PoolState {
  std::array<FreeBlock*, kClassCount> free{};
  std::array<std::size_t, kClassCount> blocks{};
  Chunk* chunks = nullptr;  // every chunk stays reachable from here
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
  const std::size_t blockBytes = (c + 1) * kClassBytes;
  if (!s.free[c]) {
    const std::size_t count = s.blocks[c] < kFirstChunkBlocks ? kFirstChunkBlocks : s.blocks[c];
    const std::size_t bytesNeeded = kChunkHeader + count * blockBytes;
    auto* chunk = static_cast<Chunk*>(::operator new(bytesNeeded));
    chunk->next = s.chunks;
    chunk->bytes = bytesNeeded;
    s.chunks = chunk;
    s.heapBlocks += count;
    s.blocks[c] += count;
    char* first = reinterpret_cast<char*>(chunk) + kChunkHeader;
    for (std::size_t i = count; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(first + i * blockBytes);
      block->next = s.free[c];
      s.free[c] = block;
      SD_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock), blockBytes - sizeof(FreeBlock));
    }
  }
  FreeBlock* block = s.free[c];
  SD_UNPOISON(block, blockBytes);
  s.free[c] = block->next;
  return block;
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
