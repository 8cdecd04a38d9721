#pragma once

#include <array>
#include <cstddef>

#include "app/desktop/gl_api.h"

namespace sd {

// A vertex buffer written once per use and drawn from at once, without the driver copying or
// reallocating anything: the buffer is split into segments used in turn; each is written through an
// unsynchronised mapping and fenced after its draws, and a segment is waited for (rarely, it is frames
// old) before it is written again. Writing a buffer the GPU may still be reading through
// glBufferSubData would make the driver stall or allocate fresh storage on every call.
class StreamBuffer {
 public:
  static constexpr int kSegments = 6;

  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // `segmentBytes`: the most one use may write.
  void init(std::size_t segmentBytes);
  GLuint buffer() const { return buffer_; }
  std::size_t segmentBytes() const { return segmentBytes_; }

  // Copies `bytes` (at most segmentBytes) into the next segment and returns its byte offset in the
  // buffer; the buffer stays bound to GL_ARRAY_BUFFER.
  std::size_t write(const void* data, std::size_t bytes);
  // Call after the draws that read the last write.
  void fence();

 private:
  GLuint buffer_ = 0;
  std::size_t segmentBytes_ = 0;
  int current_ = -1;
  std::array<GLsync, kSegments> fences_{};
};

}  // namespace sd
