#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "app/desktop/gl_api.h"

namespace sd {

class Log;

// Pictures from the content folder as GL textures, loaded on first use and kept. A name that has no
// file (or one that is not a readable PNG) is remembered as missing and drawn in its plain colour.
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Folders tried in order, relative to the content root ("textures", "sprites").
  void setContentRoot(std::filesystem::path root) { root_ = std::move(root); }
  // 0 when there is no picture of that name.
  GLuint find(const std::string& name, const char* firstFolder, const char* secondFolder, Log& log);
  void clear();

 private:
  GLuint load(const std::string& name, const char* firstFolder, const char* secondFolder, Log& log);
  std::filesystem::path root_;
  std::unordered_map<std::string, GLuint> textures_;
};

// A content file name stays inside its folder: no absolute paths, no "..", no empty name.
bool isSafeContentName(const std::string& name);

}  // namespace sd
