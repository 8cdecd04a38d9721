#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sd {

// Baked navigation meshes on disk, one file per input hash, so a scene that did not change loads without
// baking. Files are written whole (to a temporary name, then renamed); a damaged or foreign file reads
// as absent.
class NavMeshCache {
 public:
  // $XDG_CACHE_HOME/smashdown/nav, else ~/.cache/smashdown/nav; empty when neither is known.
  static std::filesystem::path defaultFolder();

  explicit NavMeshCache(std::filesystem::path folder = defaultFolder()) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  bool enabled() const { return !folder_.empty(); }
  // The folder keeps this many meshes; storing one more drops the least recently used.
  static constexpr std::size_t kDefaultMaxEntries = 64;
  void setMaxEntries(std::size_t entries) { maxEntries_ = entries < 1 ? 1 : entries; }

  std::filesystem::path fileFor(std::uint64_t hash) const;
  // False when there is no usable entry; `problem` then says why when a file was there but unusable.
  bool load(std::uint64_t hash, std::vector<unsigned char>& data, std::string& problem) const;
  // False, with a sentence in `problem`, when the file could not be written.
  bool store(std::uint64_t hash, const std::vector<unsigned char>& data, std::string& problem) const;

 private:
  // Removes the least recently stored or loaded meshes beyond maxEntries_, never `keep`.
  void prune(const std::filesystem::path& keep) const;

  std::filesystem::path folder_;
  std::size_t maxEntries_ = kDefaultMaxEntries;
};

}  // namespace sd
