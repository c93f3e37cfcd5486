#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The canonical path of the first argument after the program that has the
// extension "pdf" and names an existing file that is not a directory, as its
// path text (shell/path_text.hpp): the arguments are bytes, which need not be
// UTF-8.
std::optional<std::string> select_pdf_argument(const std::vector<std::string>& arguments);

// Whether the last component of `path` has the extension "pdf", in any case.
bool has_pdf_extension(std::string_view path);

}  // namespace host
