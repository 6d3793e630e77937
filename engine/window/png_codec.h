#pragma once
// PNG pictures as straight (not premultiplied) RGBA bytes, rows top to bottom.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::window {

struct Pixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
};

// Pictures larger than this on either side are refused.
constexpr int32_t kMaxPictureSide = 8192;

// Decodes PNG bytes; none (with a log line naming `label`) when they are not a PNG or too large.
std::optional<Pixels> DecodePng(const std::vector<uint8_t>& bytes, const std::string& label);
// Encodes RGBA pixels as PNG bytes; empty when the pixels are malformed.
std::vector<uint8_t> EncodePng(const Pixels& pixels);
// Encodes and writes atomically; false with a log line on failure.
bool WritePng(const std::string& path, const Pixels& pixels);

}  // namespace engine::window
