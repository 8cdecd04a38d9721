#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sd {

// What the header of a RIFF/WAVE file says about its sound: enough to know how long it plays.
// Reads the chunk headers only (never the samples); no audio library is involved.
struct WavFileInfo {
  bool ok = false;
  std::string problem;  // why the file could not be read, as a sentence fragment ("has no \"fmt \" chunk")
  std::uint16_t format = 0;  // 1 PCM, 3 float, 0xFFFE extensible, others compressed
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t bytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint64_t dataBytes = 0;  // sample bytes present in the file (a data size past the end is clamped)
  float seconds = 0;            // dataBytes / bytesPerSecond

  static WavFileInfo read(const std::filesystem::path& file);
  // The same from the first `size` bytes of a file of `fileSize` bytes (0: the bytes are the whole file).
  // Chunk headers must lie within the bytes given; a data chunk may run on past them.
  static WavFileInfo parse(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize = 0);
};

}  // namespace sd
