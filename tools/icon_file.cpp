/*
 * Splits an icon file held in memory into its images, and tells whether an image is an 8-bit RGBA
 * PNG. Header, directory length and each entry's range are checked in turn before the bytes they
 * cover are used. The images are views into the caller's bytes, which must outlive them.
 */
#include "icon_file.hpp"

namespace host {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// Checks no bounds, so callers test the length first; width is at most 4. Bytes 00 01 give 256.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

}  // namespace

shell::Result<std::vector<IconImage>> read_icon_file(std::string_view bytes) {
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 16;
  if (bytes.size() < kHeader || little_endian(bytes, 0, 2) != 0 || little_endian(bytes, 2, 2) != 1) {
    return shell::Error{"not an icon file"};
  }
  const std::size_t count = little_endian(bytes, 4, 2);
  // Two entries need 6 + 2 * 16 = 38 bytes.
  if (bytes.size() < kHeader + count * kEntry) return shell::Error{"the icon directory is cut short"};
  std::vector<IconImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeader + i * kEntry;
    const std::size_t size = little_endian(bytes, entry + 8, 4);
    const std::size_t offset = little_endian(bytes, entry + 12, 4);
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > bytes.size() || size > bytes.size() - offset) return shell::Error{"an icon image lies outside the file"};
    IconImage image;
    image.width = static_cast<int>(little_endian(bytes, entry, 1));
    image.height = static_cast<int>(little_endian(bytes, entry + 1, 1));
    if (image.width == 0) image.width = 256;
    if (image.height == 0) image.height = 256;
    image.colour_count = static_cast<int>(little_endian(bytes, entry + 2, 1));
    image.planes = static_cast<int>(little_endian(bytes, entry + 4, 2));
    image.bits_per_pixel = static_cast<int>(little_endian(bytes, entry + 6, 2));
    image.data = bytes.substr(offset, size);
    images.push_back(image);
  }
  return images;
}

// The length test must come first, since bytes 24 and 25 are read unchecked; 33 is the 8-byte
// signature plus the 25-byte IHDR chunk.
bool is_rgba_png(std::string_view data) {
  // The signature, then IHDR: length, type, width, height, bit depth, colour type.
  return data.size() >= 33 && data.starts_with(kPngSignature) && data.substr(12, 4) == "IHDR" &&
         static_cast<unsigned char>(data[24]) == 8 && static_cast<unsigned char>(data[25]) == 6;
}

}  // namespace host
