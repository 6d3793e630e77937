/*
 * Turns PNG bytes into RGBA pixels and back through libpng's simplified API, whose functions are
 * looked up at run time. Decoding and encoding share one function table, built on first use, and
 * return an empty result when it could not be filled. Writing a file encodes first, so a picture
 * that fails to encode leaves the path untouched.
 */
#include "engine/window/png_codec.h"

#include <png.h>

#include <cstring>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/platform/dynamic_library.h"

#ifndef BLOCKHOLD_PNG_LIBRARY
#define BLOCKHOLD_PNG_LIBRARY "libpng16.so.16"
#endif

namespace engine::window {

namespace {

// libpng is opened with the first picture read or written, so a start that shows no window never
// loads it.
struct PngApi {
  decltype(&::png_image_begin_read_from_memory) beginRead = nullptr;
  decltype(&::png_image_finish_read) finishRead = nullptr;
  decltype(&::png_image_free) free = nullptr;
  decltype(&::png_image_write_to_memory) writeToMemory = nullptr;
};

const PngApi& Png() {
  static const PngApi api = [] {
    PngApi a;
    DynamicLibrary lib(BLOCKHOLD_PNG_LIBRARY, "libpng");
    // The single & runs every lookup even after one fails. One miss clears the whole table, so
    // testing a single pointer vouches for all four.
    if (!(lib.Bind("png_image_begin_read_from_memory", a.beginRead) &
          lib.Bind("png_image_finish_read", a.finishRead) & lib.Bind("png_image_free", a.free) &
          lib.Bind("png_image_write_to_memory", a.writeToMemory)))
      a = {};
    return a;
  }();
  return api;
}

}  // namespace

std::optional<Pixels> DecodePng(const std::vector<uint8_t>& bytes, const std::string& label) {
  const PngApi& png = Png();
  if (!png.beginRead) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png.beginRead(&image, bytes.data(), bytes.size())) {
    Debug::LogWarning("Picture is not a PNG: " + label);
    png.free(&image);
    return std::nullopt;
  }
  // Checked from the header before pixel memory is reserved: at the limit, 8192 * 8192 * 4 is
  // 268435456 bytes.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<uint32_t>(kMaxPictureSide) ||
      image.height > static_cast<uint32_t>(kMaxPictureSide)) {
    Debug::LogWarning("Picture size refused: " + label + " " + std::to_string(image.width) + "x" +
                      std::to_string(image.height));
    png.free(&image);
    return std::nullopt;
  }
  // Must precede PNG_IMAGE_SIZE, which depends on the format: a 2x3 picture takes 2 * 4 * 3 = 24
  // bytes.
  image.format = PNG_FORMAT_RGBA;
  Pixels out;
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 means tightly packed rows, top first. On success libpng releases its own state,
  // so no free follows.
  if (!png.finishRead(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    Debug::LogWarning("Picture does not decode: " + label + " " + image.message);
    png.free(&image);
    return std::nullopt;
  }
  return out;
}

std::vector<uint8_t> EncodePng(const Pixels& pixels) {
  // The sides are widened before multiplying, so the product is not formed in 32-bit int.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4)
    return {};
  const PngApi& png = Png();
  if (!png.writeToMemory) return {};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The size first: no buffer asks for it.
  if (!png.writeToMemory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png.writeToMemory(&image, out.data(), &size, 0, pixels.rgba.data(), 0, nullptr)) return {};
  // The second call sets size to the bytes actually written.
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
