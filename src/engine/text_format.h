#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace sd {

// The game's text formatting, with "{}" placeholders and format specs as in std::format (which g++ 12
// lacks). formatAppend writes onto the end of an existing string and so reuses its buffer: texts that
// change every frame stay off the heap once they have grown to size.
template <class... Args>
std::string formatText(fmt::format_string<Args...> format, Args&&... args) {
  return fmt::format(format, std::forward<Args>(args)...);
}

template <class... Args>
void formatAppend(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

// Formats into a fixed buffer of `size` bytes, cut short when it does not fit; always 0-terminated. For
// texts kept in bounded records, off the heap.
template <class... Args>
void formatInto(char* buffer, std::size_t size, fmt::format_string<Args...> format, Args&&... args) {
  if (size == 0) return;
  const auto result = fmt::format_to_n(buffer, size - 1, format, std::forward<Args>(args)...);
  buffer[result.size < size - 1 ? result.size : size - 1] = '\0';
}

}  // namespace sd
