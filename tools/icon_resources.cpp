// Lays out the images of the program's icon file as an icon theme for GLib's
// resource compiler: <out>/<size>x<size>/apps/<name>.png for every image, and
// <out>/icons.gresource.xml naming them under <prefix>.
//   icon_resources <icon.ico> <out> <prefix> <name>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "icon_file.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: icon_resources <icon.ico> <out> <prefix> <name>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto images = host::read_icon_file(bytes);
  if (!images) {
    std::cerr << argv[1] << ": " << images.error().message << "\n";
    return 1;
  }
  const std::filesystem::path out = argv[2];
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"" +
                    std::string(argv[3]) + "\">\n";
  for (const host::IconImage& image : images.value()) {
    if (!host::is_rgba_png(image.data)) {
      std::cerr << argv[1] << ": every image must be an RGBA PNG stream\n";
      return 1;
    }
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    const std::string relative = size + "/apps/" + argv[4] + ".png";
    std::filesystem::create_directories(out / size / "apps");
    std::ofstream(out / relative, std::ios::binary) << image.data;
    xml += "    <file>" + relative + "</file>\n";
  }
  xml += "  </gresource>\n</gresources>\n";
  std::ofstream(out / "icons.gresource.xml") << xml;
  return 0;
}
