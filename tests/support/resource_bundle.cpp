/*
 * Turns files held in memory into a compiled GLib resource bundle. Each key is checked, its bytes
 * are written to a temporary folder and its name is added to an XML description;
 * glib-compile-resources then runs on that description as a child process, and the bundle it
 * writes is read back as bytes.
 */
#include "resource_bundle.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "paths.hpp"
#include "process.hpp"

namespace support {
namespace {

// Whether `key` is "/" and a path of plain names, none of which leaves the
// folder it is written into.
bool is_plain_key(std::string_view key) {
  if (!key.starts_with('/')) return false;
  // The bound includes the size itself, so that "/" and "/a/" end in an empty name and are
  // refused.
  for (std::size_t at = 1; at <= key.size();) {
    const std::size_t end = std::min(key.find('/', at), key.size());
    const std::string_view name = key.substr(at, end - at);
    if (name.empty() || name == "." || name == "..") return false;
    at = end + 1;
  }
  return true;
}

// Quotes are escaped too, since the folder goes into an attribute.
std::string xml_text(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string compile_resource_bundle(std::span<const EmbeddedFile> files, const std::string& folder) {
  TempDir dir;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"" +
                    xml_text(folder) + "\">\n";
  for (const EmbeddedFile& file : files) {
    if (!is_plain_key(file.key)) throw std::invalid_argument("not a page's key: " + std::string(file.key));
    // Without its slash, "/index.html" becomes a name relative to both the source folder and the
    // prefix.
    const std::string name(file.key.substr(1));
    dir.write("files/" + name, std::string(file.bytes));
    xml += "    <file>" + xml_text(name) + "</file>\n";
  }
  xml += "  </gresource>\n</gresources>\n";
  const std::string description = dir.write("bundle.gresource.xml", xml);
  const std::string target = dir.path() + "/bundle.gresource";
  Process compiler({{GLIB_COMPILE_RESOURCES, "--sourcedir=" + dir.path() + "/files", "--target=" + target,
                     description},
                    {},
                    {}});
  // A time-out gives an empty optional, which also differs from 0 and so throws.
  if (compiler.wait_for_exit(std::chrono::seconds(60)) != 0) {
    throw std::runtime_error("glib-compile-resources failed: " + compiler.standard_error());
  }
  std::ifstream bundle(target, std::ios::binary);
  return {std::istreambuf_iterator<char>(bundle), std::istreambuf_iterator<char>()};
}

}  // namespace support
