// Lays out the program's resource bundle for GLib's resource compiler: the
// images of its icon file as an icon theme, <out>/icons/<size>x<size>/apps/
// <name>.png, the page files, copied unchanged to <out>/pages/<page>, and
// <out>/resources.gresource.xml naming them all below <prefix>.
//   resource_bundle <out> <prefix> <icon.ico> <name> <pages folder> <page>...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "icon_file.hpp"

namespace {

// The text as XML character data.
std::string xml_text(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') {
      escaped += "&amp;";
    } else if (c == '<') {
      escaped += "&lt;";
    } else if (c == '>') {
      escaped += "&gt;";
    } else if (c == '"') {
      escaped += "&quot;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::cerr << "usage: resource_bundle <out> <prefix> <icon.ico> <name> <pages folder> <page>...\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string prefix = argv[2];
  const std::string name = argv[4];
  const std::filesystem::path pages = argv[5];
  std::ifstream in(argv[3], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto images = host::read_icon_file(bytes);
  if (!images) {
    std::cerr << argv[3] << ": " << images.error().message << "\n";
    return 1;
  }
  std::string files;
  for (const host::IconImage& image : images.value()) {
    if (!host::is_rgba_png(image.data)) {
      std::cerr << argv[3] << ": every image must be an RGBA PNG stream\n";
      return 1;
    }
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    const std::string relative = "icons/" + size + "/apps/" + name + ".png";
    std::filesystem::create_directories(out / "icons" / size / "apps");
    std::ofstream(out / relative, std::ios::binary) << image.data;
    files += "    <file>" + xml_text(relative) + "</file>\n";
  }
  for (int i = 6; i < argc; ++i) {
    const std::filesystem::path relative = std::filesystem::path("pages") / argv[i];
    std::error_code error;
    std::filesystem::create_directories((out / relative).parent_path(), error);
    if (!std::filesystem::copy_file(pages / argv[i], out / relative, error)) {
      std::cerr << (pages / argv[i]).string() << ": " << error.message() << "\n";
      return 1;
    }
    files += "    <file>" + xml_text(relative.string()) + "</file>\n";
  }
  std::ofstream(out / "resources.gresource.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"" << xml_text(prefix)
      << "\">\n" << files << "  </gresource>\n</gresources>\n";
  return 0;
}
