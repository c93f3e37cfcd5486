#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace host {

// One image of a multi-image icon file, as its directory entry describes it.
struct IconImage {
  int width = 0;   // 256 is written as 0 in the file
  int height = 0;
  int colour_count = 0;
  int planes = 0;
  int bits_per_pixel = 0;
  std::string_view data;  // the stored image: a PNG stream, or a bitmap
};

// The images of an icon file, in the file's order; refused when the file is
// not one, or an entry points outside it.
shell::Result<std::vector<IconImage>> read_icon_file(std::string_view bytes);

// Whether `data` is a PNG stream of 8-bit RGBA (colour type 6).
bool is_rgba_png(std::string_view data);

}  // namespace host
