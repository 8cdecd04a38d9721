#pragma once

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

}  // namespace sd
