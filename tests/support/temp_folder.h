#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace sd::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when the
// object goes. Tests run in parallel (and several builds and checkouts share one machine), so a fixed name
// under /tmp is shared state: one test's files get overwritten or removed by another's.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "smashdown-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace sd::test
