#pragma once

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace support {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows from the top
// and pixels from the left, with no header: what a window icon made from
// pixel data takes.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::string pixels;  // width * height * 4 bytes
};

// Decodes a PNG stream of 8-bit RGBA (colour type 6, not interlaced), the
// kind every image of the program's icon file is. Anything else is refused.
shell::Result<RgbaImage> decode_rgba_png(std::string_view png);

}  // namespace support
