/*
 * Reads and writes whole PNG files through libpng's simplified API, converting to and from tightly
 * packed 8-bit RGBA. Failures come back as false with libpng's message added to the sentence in
 * error, except when write rejects the picture itself.
 */
#include "app/desktop/png_image.h"

#include <cstring>

#include <png.h>

namespace sd {

bool PngImage::read(const std::string& path, PngImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read the picture '" + path + "': " + image.message;
    return false;
  }
  // The format is set before PNG_IMAGE_SIZE, which depends on it: a 2 by 3 picture needs 2 * 3 * 4
  // = 24 bytes. out is changed before decoding, so its content counts only when read returns true.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = "the picture '" + path + "' is damaged: " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool PngImage::write(const std::string& path, std::string& error) const {
  // libpng is given no buffer length, so a pixel vector too short for the stated size has to be
  // refused here.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write to '" + path + "'";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    error = "cannot write the picture '" + path + "': " + image.message;
    return false;
  }
  return true;
}

}  // namespace sd
