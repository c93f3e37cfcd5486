#pragma once

#include <span>
#include <string>
#include <string_view>

namespace support {

// A file that a test gives the shell from memory: its key ("/index.html")
// and its bytes.
struct EmbeddedFile {
  std::string_view key;
  std::string_view bytes;
};

// The bytes of a GLib resource bundle holding `files` below `folder`
// ("/app/example/Viewer/pages"), compiled by glib-compile-resources as the
// build compiles the program's. A key must name a file inside the folder.
std::string compile_resource_bundle(std::span<const EmbeddedFile> files, const std::string& folder);

}  // namespace support
