/*
 * Turns picture names into GL textures. find answers from the map and calls load for a new name,
 * which checks the name, searches two folders and uploads the first file it meets. Creating and
 * deleting textures needs the GL context current, in clear and the destructor too.
 */
#include "app/desktop/texture_cache.h"

#include "app/desktop/png_image.h"
#include "engine/log.h"

namespace sd {

bool isSafeContentName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  const std::filesystem::path p(name);
  // Compares whole path parts, so "a..b" passes while "a/../b" does not.
  for (const auto& part : p)
    if (part == "..") return false;
  return name.find('\0') == std::string::npos;
}

TextureCache::~TextureCache() {
  clear();
}

void TextureCache::clear() {
  for (auto& [name, id] : textures_)
    if (id) glDeleteTextures(1, &id);
  textures_.clear();
}

GLuint TextureCache::find(const std::string& name, const char* firstFolder, const char* secondFolder,
                          Log& log) {
  if (name.empty()) return 0;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  const GLuint id = load(name, firstFolder, secondFolder, log);
  // A 0 is stored too, so a missing picture is searched for once, until clear.
  textures_.emplace(name, id);
  return id;
}

GLuint TextureCache::load(const std::string& name, const char* firstFolder, const char* secondFolder,
                          Log& log) {
  if (!isSafeContentName(name)) {
    log.warningf("The picture name '{}' leaves the content folder; it is drawn as a plain colour.", name);
    return 0;
  }
  for (const char* folder : {firstFolder, secondFolder}) {
    if (!folder) continue;
    // "ok" tries "ok" and then "ok.png" in the first folder before either in the second.
    for (const char* extension : {"", ".png"}) {
      const std::filesystem::path file = root_ / folder / (name + extension);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      PngImage image;
      std::string error;
      // An unreadable picture ends the search; the second folder is not tried.
      if (!PngImage::read(file.string(), image, error)) {
        log.warning(error);
        return 0;
      }
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.rgba.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      return id;
    }
  }
  return 0;
}

}  // namespace sd
