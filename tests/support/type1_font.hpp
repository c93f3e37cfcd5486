#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

// A Type 1 font program (Adobe Type 1 Font Format) as a PDF embeds it: its
// clear text, its encrypted section and its trailer, with the lengths of each
// that the font file's stream names.
struct Type1Program {
  std::string bytes;
  std::size_t length1 = 0;
  std::size_t length2 = 0;
  std::size_t length3 = 0;
};

// A font with one glyph, "A" in the standard encoding: a 650-unit square,
// drawn counter-clockwise as an outer contour should be. With
// `with_font_matrix`, the program sets its /FontMatrix in its clear text;
// without, in its encrypted section, where the engine's viewer ignores it and
// takes the font dictionary's.
Type1Program box_font_program(std::string_view font_name, bool with_font_matrix);

}  // namespace support
