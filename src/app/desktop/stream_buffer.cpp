/*
 * Cycles uploads through one GL buffer. write moves to the next segment, waits on the fence left
 * there and copies the data in; fence then marks that segment once its draws are issued. init must
 * run before the first write, with the GL context current.
 */
#include "app/desktop/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace sd {

StreamBuffer::~StreamBuffer() {
  for (GLsync& f : fences_)
    if (f) glDeleteSync(f);
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void StreamBuffer::init(std::size_t segmentBytes) {
  segmentBytes_ = segmentBytes;
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(segmentBytes_ * kSegments), nullptr, GL_STREAM_DRAW);
}

std::size_t StreamBuffer::write(const void* data, std::size_t bytes) {
  // Starting from -1, the first write uses segment 0 and the seventh returns to it.
  current_ = (current_ + 1) % kSegments;
  GLsync& f = fences_[static_cast<std::size_t>(current_)];
  if (f) {
    // Frames old by now: this returns at once unless the GPU is far behind.
    glClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ULL);
    glDeleteSync(f);
    f = nullptr;
  }
  const std::size_t offset = static_cast<std::size_t>(current_) * segmentBytes_;
  // Cut to one segment, as the next one may still be in use by the GPU.
  bytes = std::min(bytes, segmentBytes_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (bytes == 0) return offset;
  void* target =
      glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                       GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (target) {
    std::memcpy(target, data, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  }
  return offset;
}

void StreamBuffer::fence() {
  // Before the first write there is no segment to mark.
  if (current_ < 0) return;
  GLsync& f = fences_[static_cast<std::size_t>(current_)];
  if (f) glDeleteSync(f);
  f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace sd
