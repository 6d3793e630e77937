#include "engine/window/png_codec.h"

#include <png.h>

#include <cstring>

#include "engine/fileio.h"
#include "engine/log.h"

namespace engine::window {

std::optional<Pixels> DecodePng(const std::vector<uint8_t>& bytes, const std::string& label) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    Debug::LogWarning("Picture is not a PNG: " + label);
    png_image_free(&image);
    return std::nullopt;
  }
  if (image.width == 0 || image.height == 0 || image.width > static_cast<uint32_t>(kMaxPictureSide) ||
      image.height > static_cast<uint32_t>(kMaxPictureSide)) {
    Debug::LogWarning("Picture size refused: " + label + " " + std::to_string(image.width) + "x" +
                      std::to_string(image.height));
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  Pixels out;
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    Debug::LogWarning("Picture does not decode: " + label + " " + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::vector<uint8_t> EncodePng(const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4)
    return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, pixels.rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool WritePng(const std::string& path, const Pixels& pixels) {
  std::vector<uint8_t> bytes = EncodePng(pixels);
  if (bytes.empty()) {
    Debug::LogError("Picture does not encode: " + path);
    return false;
  }
  return WriteFileAtomic(path, bytes);
}

}  // namespace engine::window
