#include "png_rgba.hpp"

#include <zlib.h>

#include <cstdlib>

namespace support {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kChannels = 4;

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

int paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Undoes each row's filter in place; `rows` holds a filter byte before each row.
bool unfilter(std::string& rows, std::size_t width, std::size_t height, std::string& out) {
  const std::size_t stride = width * kChannels;
  out.assign(stride * height, '\0');
  for (std::size_t y = 0; y < height; ++y) {
    const auto filter = static_cast<unsigned char>(rows[y * (stride + 1)]);
    const char* in = rows.data() + y * (stride + 1) + 1;
    char* row = out.data() + y * stride;
    const char* above = y > 0 ? row - stride : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int left = x >= kChannels ? static_cast<unsigned char>(row[x - kChannels]) : 0;
      const int up = above != nullptr ? static_cast<unsigned char>(above[x]) : 0;
      const int up_left = above != nullptr && x >= kChannels ? static_cast<unsigned char>(above[x - kChannels]) : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = paeth(left, up, up_left); break;
        default: return false;
      }
      row[x] = static_cast<char>((static_cast<unsigned char>(in[x]) + predicted) & 0xff);
    }
  }
  return true;
}

}  // namespace

shell::Result<RgbaImage> decode_rgba_png(std::string_view png) {
  if (!png.starts_with(kSignature)) return shell::Error{"not a PNG stream"};
  RgbaImage image;
  std::string compressed;
  bool header = false;
  for (std::size_t at = kSignature.size(); at + 12 <= png.size();) {
    const std::size_t length = big_endian(png, at);
    if (length > png.size() - at - 12) return shell::Error{"a PNG chunk runs past the end"};
    const std::string_view type = png.substr(at + 4, 4);
    const std::string_view data = png.substr(at + 8, length);
    if (type == "IHDR") {
      if (length != 13) return shell::Error{"a PNG header of the wrong size"};
      image.width = static_cast<int>(big_endian(data, 0));
      image.height = static_cast<int>(big_endian(data, 4));
      if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
        return shell::Error{"not an 8-bit RGBA PNG without interlacing"};
      }
      if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) {
        return shell::Error{"a PNG of an unlikely size"};
      }
      header = true;
    } else if (type == "IDAT") {
      compressed.append(data);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (!header) return shell::Error{"a PNG without a header"};
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  std::string rows((width * kChannels + 1) * height, '\0');
  uLongf size = static_cast<uLongf>(rows.size());
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      size != rows.size()) {
    return shell::Error{"the PNG's image data does not inflate to its size"};
  }
  if (!unfilter(rows, width, height, image.pixels)) return shell::Error{"a PNG row with an unknown filter"};
  return image;
}

}  // namespace support
