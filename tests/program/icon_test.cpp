// The program's icon: the one icon file it is built from, and the icon that
// every window of a build that was never installed carries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "icon_file.hpp"
#include "png_rgba.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

using support::read_bytes;

// The pixels of a PNG as straight RGBA, decoded by netpbm rather than by
// anything of the program's.
std::string rgba_by_netpbm(const support::TempDir& dir, std::string_view png) {
  const std::string in = dir.write("image.png", std::string(png));
  support::Process tool({{"/bin/sh", "-c", "pngtopam -alphapam '" + in + "'"}, {}, {}});
  EXPECT_EQ(tool.wait_for_exit(10s), 0) << tool.standard_error();
  const std::string pam = tool.standard_output();
  const std::size_t header_end = pam.find("ENDHDR\n");
  EXPECT_NE(header_end, std::string::npos);
  EXPECT_NE(pam.find("TUPLTYPE RGB_ALPHA"), std::string::npos);
  return pam.substr(header_end + 7);
}

TEST(IconFile, HoldsSixRgbaPngImagesInTheirOrder) {
  const std::string bytes = read_bytes(VELLIX_ICON);
  auto images = host::read_icon_file(bytes);
  ASSERT_TRUE(images) << images.error().message;
  const std::vector<int> sizes = {32, 16, 24, 48, 64, 256};
  ASSERT_EQ(images.value().size(), sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const host::IconImage& image = images.value()[i];
    EXPECT_EQ(image.width, sizes[i]);
    EXPECT_EQ(image.height, sizes[i]);
    EXPECT_EQ(image.bits_per_pixel, 32);
    EXPECT_EQ(image.planes, 1);
    EXPECT_EQ(image.colour_count, 0);
    EXPECT_TRUE(host::is_rgba_png(image.data));
    // The directory entry itself: 256 is written as 0.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6 + 16 * i]), sizes[i] == 256 ? 0 : sizes[i]);
  }
}

// The default window icon in pixels: image 1, decoded by the program's own
// decoder, is what netpbm makes of it.
TEST(IconFile, ImageOneDecodesToTheStraightRgbaOfAnIndependentDecoder) {
  support::TempDir dir;
  const std::string bytes = read_bytes(VELLIX_ICON);
  auto images = host::read_icon_file(bytes);
  ASSERT_TRUE(images);
  auto decoded = support::decode_rgba_png(images.value()[0].data);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(decoded.value().width, 32);
  EXPECT_EQ(decoded.value().height, 32);
  EXPECT_EQ(decoded.value().pixels.size(), 4096u);
  EXPECT_TRUE(decoded.value().pixels == rgba_by_netpbm(dir, images.value()[0].data));
  // Every size decodes the same way; what is not an RGBA PNG is refused.
  for (const host::IconImage& image : images.value()) {
    auto each = support::decode_rgba_png(image.data);
    ASSERT_TRUE(each) << image.width;
    EXPECT_TRUE(each.value().pixels == rgba_by_netpbm(dir, image.data)) << image.width;
  }
  EXPECT_FALSE(support::decode_rgba_png("GIF89a"));
  EXPECT_FALSE(support::decode_rgba_png(images.value()[0].data.substr(0, 60)));
}

// The window's _NET_WM_ICON, read with xprop: width, height and that many
// ARGB values, for each size the toolkit offers.
std::vector<unsigned long> net_wm_icon(unsigned long window) {
  support::Process xprop({{"/usr/bin/xprop", "-id", std::to_string(window), "-notype", "32c", "_NET_WM_ICON"}, {}, {}});
  EXPECT_EQ(xprop.wait_for_exit(10s), 0);
  std::string text = xprop.standard_output();
  std::vector<unsigned long> values;
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return values;
  std::istringstream numbers(text.substr(equals + 1));
  std::string item;
  while (std::getline(numbers, item, ',')) values.push_back(std::stoul(item));
  return values;
}

TEST(WindowIcon, IsImageOneOfTheIconFileWithNothingInstalled) {
  support::TempDir dir;
  const std::string bytes = read_bytes(VELLIX_ICON);
  auto images = host::read_icon_file(bytes);
  ASSERT_TRUE(images);
  const std::string expected = rgba_by_netpbm(dir, images.value()[0].data);
  ASSERT_EQ(expected.size(), 4096u);

  support::Process vellix({{support::vellix_binary()}, {}, {}});
  support::Display display;
  const auto window = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(window);
  std::vector<unsigned long> icon;
  ASSERT_TRUE(support::wait_until([&] { return !(icon = net_wm_icon(window->id)).empty(); }, 10s));

  std::string found;
  for (std::size_t at = 0; at + 2 <= icon.size();) {
    const std::size_t width = icon[at];
    const std::size_t height = icon[at + 1];
    at += 2;
    if (width == 32 && height == 32 && at + 1024 <= icon.size()) {
      for (std::size_t i = 0; i < 1024; ++i) {
        const unsigned long argb = icon[at + i];
        found += {static_cast<char>((argb >> 16) & 0xff), static_cast<char>((argb >> 8) & 0xff),
                  static_cast<char>(argb & 0xff), static_cast<char>((argb >> 24) & 0xff)};
      }
    }
    at += width * height;
  }
  ASSERT_EQ(found.size(), 4096u) << "no 32x32 icon among " << icon.size() << " values";
  // GTK 4.8 writes the property premultiplied by alpha, so the image's own
  // straight colours are compared as the toolkit stores them.
  int differing = 0;
  for (std::size_t pixel = 0; pixel < 4096; pixel += 4) {
    const int alpha = static_cast<unsigned char>(expected[pixel + 3]);
    bool same = static_cast<unsigned char>(found[pixel + 3]) == alpha;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const int want = static_cast<unsigned char>(expected[pixel + channel]) * alpha / 255;
      same = same && std::abs(want - static_cast<unsigned char>(found[pixel + channel])) <= 1;
    }
    if (!same) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
