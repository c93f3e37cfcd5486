#pragma once

#include <string_view>

namespace shell {

// A file compiled into the program: its key ("/index.html") and its bytes.
struct EmbeddedFile {
  std::string_view key;
  std::string_view bytes;
};

}  // namespace shell
