#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace sd {

class Log;
class SceneObject;

// Clip names to lengths. A clip's length comes from its file sounds/<clip>.wav under the content folder
// when there is one (the header is read once), else from a length given in content (AudioClipLibrary);
// a clip known to neither is reported once and plays as silence of length 0.
class AudioClipTable {
 public:
  struct Clip {
    float length = 0;    // seconds at pitch 1
    std::string file;    // the WAV file, or empty
    bool known = false;  // from a file or from content
  };

  // The folder that holds sounds/ (the content root). Changing it forgets what was read from files.
  void setContentRoot(const std::filesystem::path& root);
  // Reads the header of every readable WAV file under sounds/ now, once per content root, so that the
  // first play of a clip during a fight neither reads a file nor grows the table. Files that cannot be
  // read are left for lookup, which reports them naming the source that plays them.
  void readAllFiles();
  // A length given in content; a file of the same name still wins.
  void define(std::string_view name, float seconds);
  // `asker` (may be null) names the asking source in the one-time report of an unknown or unreadable clip.
  const Clip& lookup(std::string_view name, Log& log, const SceneObject* asker);
  float length(std::string_view name, Log& log, const SceneObject* asker) {
    return lookup(name, log, asker).length;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using Map = std::unordered_map<std::string, Clip, Hash, std::equal_to<>>;

  Clip resolve(std::string_view name, Log& log, const SceneObject* asker) const;

  std::filesystem::path root_;
  std::unordered_map<std::string, float, Hash, std::equal_to<>> defined_;
  Map resolved_;  // every name looked up so far
  bool filesRead_ = false;
};

}  // namespace sd
