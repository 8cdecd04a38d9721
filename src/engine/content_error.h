#pragma once

#include <string>

namespace sd {

// One problem in a content file, named by file, object path and field so it can be found and fixed.
struct ContentError {
  std::string file;
  std::string objectPath;  // may be empty (a problem with the whole file)
  std::string field;       // may be empty
  std::string problem;

  std::string message() const {
    std::string m = "In " + file;
    if (!objectPath.empty()) m += ", object " + objectPath;
    if (!field.empty()) m += ", field " + field;
    m += ": " + problem;
    if (!m.empty() && m.back() != '.') m += '.';
    return m;
  }
};

}  // namespace sd
