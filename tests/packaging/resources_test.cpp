// The resource script of the Windows build, compiled with windres and read
// back from the .res file by a reader of the tests' own.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icon_file.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "process.hpp"

namespace {

using namespace std::chrono_literals;

// These are the ordinals that type, name and language fields are compared with; read_res accepts a
// field as an ordinal only after a 0xffff marker.
constexpr int kIcon = 3;
constexpr int kGroupIcon = 14;
constexpr int kVersion = 16;
constexpr int kManifest = 24;
constexpr int kEnglishUs = 1033;

using support::read_bytes;

// Little-endian, so the bytes b0 04 give 0x04b0. The casts to unsigned char keep a byte of 0x80 or
// more from being sign-extended over the other half. Nothing checks the range: at + 1 must lie
// inside b.
std::uint32_t u16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. Offsets count from the start of the
// buffer.
std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// UTF-16 text up to its NUL, as UTF-8; `at` moves past the NUL.
std::string utf16(std::string_view b, std::size_t& at) {
  std::string text;
  for (std::uint32_t unit; (unit = u16(b, at)) != 0; at += 2) {
    if (unit < 0x80) {
      text += static_cast<char>(unit);
    } else if (unit < 0x800) {
      // Two bytes: the dotless i of "Yazılım", 0x131, becomes c4 b1.
      text += {static_cast<char>(0xc0 | unit >> 6), static_cast<char>(0x80 | (unit & 0x3f))};
    } else {
      text += {static_cast<char>(0xe0 | unit >> 12), static_cast<char>(0x80 | ((unit >> 6) & 0x3f)),
               static_cast<char>(0x80 | (unit & 0x3f))};
    }
  }
  // The loop stops on the NUL without stepping over it.
  at += 2;
  return text;
}

struct Resource {
  int type = 0;
  int name = 0;
  int language = 0;
  std::string data;
};

// A .res file: a run of entries, each a header (size of data and header,
// type and name as ordinals, memory flags, language) and its data.
std::vector<Resource> read_res(std::string_view bytes) {
  std::vector<Resource> resources;
  // With ordinals for type and name a header takes 32 bytes, so a shorter rest ends the loop. The
  // step to the next entry is at the bottom of the body.
  for (std::size_t at = 0; at + 32 <= bytes.size();) {
    const std::size_t data_size = u32(bytes, at);
    const std::size_t header_size = u32(bytes, at + 4);
    Resource resource;
    std::size_t field = at + 8;
    // A failed EXPECT is recorded and reading goes on, so a named entry fails the test although
    // its fields are then misread.
    EXPECT_EQ(u16(bytes, field), 0xffffu) << "a named type";
    resource.type = static_cast<int>(u16(bytes, field + 2));
    EXPECT_EQ(u16(bytes, field + 4), 0xffffu) << "a named resource";
    resource.name = static_cast<int>(u16(bytes, field + 6));
    field = align4(field + 8);
    // The language follows four bytes of data version and two of memory flags, hence the 6.
    resource.language = static_cast<int>(u16(bytes, field + 6));
    resource.data = std::string(bytes.substr(at + header_size, data_size));
    // The file begins with an empty entry.
    if (!(resource.type == 0 && data_size == 0)) resources.push_back(resource);
    // The sizes leave out the padding between entries: a 32-byte header with 5 bytes of data at
    // offset 0 puts the next entry at 40, not 37.
    at = align4(at + header_size + data_size);
  }
  return resources;
}

// One node of a version block: its key, its value and its children.
struct VersionNode {
  std::string key;
  std::string value;  // bytes of a binary value, UTF-8 of a text
  std::vector<VersionNode> children;
};

// A node is three 16-bit words (whole length, value length, text flag), a key, a value and child
// nodes, read by recursion. Children get the whole block and an offset, not a slice, because
// align4 has to count from the start of the block.
VersionNode read_version_node(std::string_view b, std::size_t at) {
  const std::size_t end = at + u16(b, at);
  const std::size_t value_length = u16(b, at + 2);
  const bool text = u16(b, at + 4) == 1;
  std::size_t field = at + 6;
  VersionNode node;
  node.key = utf16(b, field);
  field = align4(field);
  if (text && value_length > 0) {
    std::size_t value = field;
    node.value = utf16(b, value);
    // A text's length counts 16-bit units, a binary value's counts bytes: a text of 7 units moves
    // field by 14. utf16 works on a copy of the offset, so the declared length decides where the
    // children begin.
    field += value_length * 2;
  } else {
    node.value = std::string(b.substr(field, value_length));
    field += value_length;
  }
  // A child's own length leaves out the padding after it, so each step is aligned again before the
  // next child is read.
  for (field = align4(field); field < end; field = align4(field + u16(b, field))) {
    node.children.push_back(read_version_node(b, field));
  }
  return node;
}

class ResourceScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string res = dir.path() + "/vellix.res";
    // Code page 65001 is UTF-8, which the company name's non-ASCII letters need. The res format is
    // the one read_res understands.
    support::Process windres({{"/usr/bin/x86_64-w64-mingw32-windres", "--preprocessor=cpp", "--codepage=65001",
                               "-O", "res", "-i", VELLIX_RC, "-o", res},
                              {},
                              {}});
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // list.
    ASSERT_EQ(windres.wait_for_exit(30s), 0) << windres.standard_error();
    resources = read_res(read_bytes(res));
  }

  // Returns the first match whatever its language, or null. The pointer goes into resources and
  // holds only while that vector is unchanged.
  const Resource* find(int type, int name) const {
    for (const Resource& resource : resources) {
      if (resource.type == type && resource.name == name) return &resource;
    }
    return nullptr;
  }

  support::TempDir dir;
  std::vector<Resource> resources;
};

TEST_F(ResourceScript, HoldsTheIconGroupVersionAndManifestAndNothingElse) {
  // Six icon images, their group, the version block and the manifest.
  ASSERT_EQ(resources.size(), 9u);
  for (const Resource& resource : resources) EXPECT_EQ(resource.language, kEnglishUs) << resource.type;
  ASSERT_NE(find(kGroupIcon, 32512), nullptr);
  ASSERT_NE(find(kVersion, 1), nullptr);
  ASSERT_NE(find(kManifest, 1), nullptr);
}

TEST_F(ResourceScript, TheIconGroupListsTheIconFilesImagesInItsOrder) {
  const std::string ico = read_bytes(VELLIX_ICON);
  auto images = host::read_icon_file(ico);
  ASSERT_TRUE(images);
  const Resource* group = find(kGroupIcon, 32512);
  ASSERT_NE(group, nullptr);
  const std::string& g = group->data;
  // A 6-byte header, then 14 bytes for each of six images: 90 in all.
  ASSERT_EQ(g.size(), 6u + 6 * 14);
  EXPECT_EQ(u16(g, 0), 0u);
  EXPECT_EQ(u16(g, 2), 1u);
  EXPECT_EQ(u16(g, 4), 6u);
  const int sizes[] = {32, 16, 24, 48, 64, 256};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(sizes[i]);
    const std::size_t entry = 6 + i * 14;
    // Width and height have one byte each, so 256 is written as 0.
    EXPECT_EQ(static_cast<unsigned char>(g[entry]), sizes[i] == 256 ? 0 : sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(g[entry + 1]), sizes[i] == 256 ? 0 : sizes[i]);
    EXPECT_EQ(static_cast<unsigned char>(g[entry + 2]), 0);  // colour count
    EXPECT_EQ(u16(g, entry + 4), 1u);                          // planes
    EXPECT_EQ(u16(g, entry + 6), 32u);                         // bits per pixel
    EXPECT_EQ(u32(g, entry + 8), images.value()[i].data.size());
    // The entry ends with the ordinal of the icon resource that holds its image, counted from 1.
    EXPECT_EQ(u16(g, entry + 12), i + 1);
    const Resource* icon = find(kIcon, static_cast<int>(i + 1));
    ASSERT_NE(icon, nullptr);
    // Compared inside EXPECT_TRUE, so a mismatch does not print the image bytes.
    EXPECT_TRUE(icon->data == images.value()[i].data);
  }
}

TEST_F(ResourceScript, TheVersionBlockNamesTheProgramAndItsVersion) {
  const Resource* version = find(kVersion, 1);
  ASSERT_NE(version, nullptr);
  const VersionNode root = read_version_node(version->data, 0);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  const std::string& fixed = root.value;
  // Thirteen 32-bit fields; the size is asserted first because the reads below run up to byte 52.
  ASSERT_EQ(fixed.size(), 52u);
  EXPECT_EQ(u32(fixed, 0), 0xFEEF04BDu);
  EXPECT_EQ(u32(fixed, 8), 0x00010001u);   // file version 1.1
  EXPECT_EQ(u32(fixed, 12), 0x00000000u);  // .0.0
  EXPECT_EQ(u32(fixed, 16), 0x00010001u);  // product version 1.1
  EXPECT_EQ(u32(fixed, 20), 0x00000000u);
  EXPECT_EQ(u32(fixed, 24), 0x3Fu);        // flags mask
  EXPECT_EQ(u32(fixed, 28), 0u);           // flags
  EXPECT_EQ(u32(fixed, 32), 0x40004u);     // VOS_NT_WINDOWS32
  EXPECT_EQ(u32(fixed, 36), 1u);           // VFT_APP
  EXPECT_EQ(u32(fixed, 40), 0u);           // subtype
  EXPECT_EQ(u32(fixed, 44), 0u);           // no date
  EXPECT_EQ(u32(fixed, 48), 0u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  // Language 0000 and code page 04b0 (1200, UTF-16) in hexadecimal; the Translation value below
  // has to name the same pair.
  EXPECT_EQ(strings.children[0].key, "000004b0");
  std::vector<std::pair<std::string, std::string>> table;
  for (const VersionNode& entry : strings.children[0].children) table.emplace_back(entry.key, entry.value);
  // Comparing whole vectors also checks the order of the entries and that there are no others.
  EXPECT_EQ(table, (std::vector<std::pair<std::string, std::string>>{{"CompanyName", "Vellix Yazılım"},
                                                                     {"FileDescription", "Vellix"},
                                                                     {"FileVersion", "1.1.0"},
                                                                     {"ProductName", "Vellix"},
                                                                     {"ProductVersion", "1.1.0"}}));
  const VersionNode& variables = root.children[1];
  EXPECT_EQ(variables.key, "VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(variables.children[0].key, "Translation");
  // The same pair as two little-endian words. The explicit length is needed because the bytes
  // start with NUL, which would otherwise end the string at once.
  EXPECT_EQ(variables.children[0].value, std::string("\x00\x00\xb0\x04", 4));
}

TEST_F(ResourceScript, TheManifestHoldsOnlyTheCommonControlsDependency) {
  const Resource* manifest = find(kManifest, 1);
  ASSERT_NE(manifest, nullptr);
  const std::string& text = manifest->data;
  EXPECT_NE(text.find("manifestVersion=\"1.0\""), std::string::npos);
  // Name and version are searched as one string, so their order and the single space between them
  // matter too.
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
  for (const char* absent : {"requestedExecutionLevel", "dpiAware", "supportedOS"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
}

}  // namespace
