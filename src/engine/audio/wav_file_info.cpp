#include "engine/audio/wav_file_info.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace sd {

namespace {

std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

WavFileInfo fail(std::string problem) {
  WavFileInfo info;
  info.problem = std::move(problem);
  return info;
}

}  // namespace

WavFileInfo WavFileInfo::parse(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize) {
  if (fileSize < size) fileSize = size;
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return fail("is not a RIFF/WAVE file");

  WavFileInfo info;
  bool haveFormat = false;
  bool haveData = false;
  std::size_t at = 12;
  // Walk the chunks: each is a 4-byte id, a 4-byte little-endian size and its body, padded to even length.
  while (at + 8 <= size && !(haveFormat && haveData)) {
    const unsigned char* id = bytes + at;
    const std::uint64_t chunkSize = le32(bytes + at + 4);
    const std::size_t body = at + 8;
    const std::uint64_t available = fileSize - body;  // bytes of the file after the chunk header
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunkSize < 16 || size - body < 16) return fail("has a \"fmt \" chunk shorter than 16 bytes");
      const unsigned char* f = bytes + body;
      info.format = le16(f);
      info.channels = le16(f + 2);
      info.sampleRate = le32(f + 4);
      info.bytesPerSecond = le32(f + 8);
      info.blockAlign = le16(f + 12);
      info.bitsPerSample = le16(f + 14);
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      // Streams written without knowing their length leave the size too large (often 0xFFFFFFFF): what is
      // in the file is what plays.
      info.dataBytes = chunkSize < available ? chunkSize : available;
      haveData = true;
    }
    const std::uint64_t next = body + chunkSize + (chunkSize & 1u);
    if (next + 8 > size) break;  // no further chunk header within the bytes at hand
    at = static_cast<std::size_t>(next);
  }
  if (!haveFormat) return fail("has no \"fmt \" chunk");
  if (!haveData) return fail("has no \"data\" chunk");
  if (info.bytesPerSecond == 0) info.bytesPerSecond = info.sampleRate * info.blockAlign;
  if (info.bytesPerSecond == 0 || info.channels == 0) return fail("gives no sample rate or channel count");
  info.seconds = static_cast<float>(static_cast<double>(info.dataBytes) / info.bytesPerSecond);
  info.ok = true;
  return info;
}

WavFileInfo WavFileInfo::read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be opened");
  // The headers sit at the front; a generous prefix covers metadata chunks before "data". Sizes are
  // measured against the whole file.
  constexpr std::size_t kPrefix = 64 * 1024;
  std::vector<unsigned char> bytes(kPrefix);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  std::error_code ec;
  const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
  return parse(bytes.data(), bytes.size(), ec ? bytes.size() : fileSize);
}

}  // namespace sd
