#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// File names are bytes, while the pages and JSON carry only UTF-8 texts. A
// path travels between them as its path text: the path itself when it is
// UTF-8, as nearly every name is, and otherwise its file: URI, whose escapes
// keep every byte. A path is absolute wherever one travels, so a text that
// begins with "file://" is never a path of the first kind. A relative path
// that is not UTF-8 or begins with "file://", or a path holding a NUL, has no
// file: URI: its text begins with "file://" too, and names no file.
std::string path_text(std::string_view path);

// The path that `text` stands for: the URI's bytes, or the text itself. None
// for a URI that does not decode, that names a host, or that would hold a NUL
// byte or an escaped '/'.
std::optional<std::string> path_of_text(std::string_view text);

// How the path of `text` is shown to the user: a UTF-8 path as it is, any
// other by GLib's display name, which reads it in the file system's encoding
// (G_FILENAME_ENCODING) and stands in U+FFFD for what it cannot read.
std::string display_path(std::string_view text);

}  // namespace shell
