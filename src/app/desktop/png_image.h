#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sd {

// An 8-bit RGBA picture, rows from the top, read from or written to a PNG file.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4

  // False with a sentence naming the file when it cannot be read or written.
  static bool read(const std::string& path, PngImage& out, std::string& error);
  bool write(const std::string& path, std::string& error) const;

  const std::uint8_t* pixel(int x, int yFromTop) const {
    return &rgba[(static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

}  // namespace sd
