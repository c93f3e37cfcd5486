#pragma once

#include <string_view>

namespace shell {

// Glob match over '/'-separated paths: "**" matches any run of characters,
// separators included; "*" and "?" stay within one component.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace shell
