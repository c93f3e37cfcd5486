// A saved copy takes its target's place only once it is whole: until then
// it is a hidden file beside the target, and a failure leaves neither a half
// file nor a harmed old one.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "files.hpp"
#include "paths.hpp"
#include "folder_link.hpp"
#include "replacement_file.hpp"
#include "shell/process.hpp"

namespace {

using support::read_bytes;

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(ReplacementFile, IsHiddenBesideTheTargetUntilPutInPlace) {
  support::TempDir dir;
  const std::string target = dir.write("belge.pdf", "eski");
  auto file = shell::ReplacementFile::beside(target);
  ASSERT_TRUE(file) << file.error().message;
  const std::string temporary = file.value().temporary_path();
  EXPECT_EQ(std::filesystem::path(temporary).parent_path(), dir.path());
  EXPECT_TRUE(std::filesystem::path(temporary).filename().string().starts_with(".belge.pdf."));
  EXPECT_EQ(read_bytes(temporary), "");
  EXPECT_EQ(read_bytes(target), "eski");

  write_bytes(temporary, "yeni");
  ASSERT_TRUE(file.value().put_in_place());
  EXPECT_EQ(read_bytes(target), "yeni");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"belge.pdf"});
  // Once in place, nothing is removed or put again.
  EXPECT_FALSE(file.value().put_in_place());
  EXPECT_EQ(read_bytes(target), "yeni");
}

TEST(ReplacementFile, LeftUnplacedItGoesAndTheOldFileStays) {
  support::TempDir dir;
  const std::string target = dir.write("belge.pdf", "eski");
  {
    auto file = shell::ReplacementFile::beside(target);
    ASSERT_TRUE(file);
    write_bytes(file.value().temporary_path(), "yarım");
    // A move hands the file on; only the last holder removes it.
    std::optional<shell::ReplacementFile> moved(std::move(file).value());
    EXPECT_EQ(names_in(dir.path()).size(), 2u);
  }
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"belge.pdf"});
  EXPECT_EQ(read_bytes(target), "eski");
}

TEST(ReplacementFile, TellsWhyItCannotBeMadeOrPut) {
  support::TempDir dir;
  auto nowhere = shell::ReplacementFile::beside(dir.path() + "/yok/belge.pdf");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().message, "No such file or directory (os error 2)");
  EXPECT_EQ(nowhere.error().os_error, ENOENT);

  // A folder by the target's name, with something in it, cannot be replaced
  // by a file: the folder stays as it was, and no temporary file beside it.
  const std::string folder = dir.path() + "/belge.pdf";
  dir.write("belge.pdf/içinde", "x");
  auto file = shell::ReplacementFile::beside(folder);
  ASSERT_TRUE(file) << file.error().message;
  const auto placed = file.value().put_in_place();
  ASSERT_FALSE(placed);
  EXPECT_TRUE(placed.error().message.ends_with("(os error " + std::to_string(placed.error().os_error) + ")"));
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"belge.pdf"});
  EXPECT_EQ(read_bytes(folder + "/içinde"), "x");
}

// The engine names the file it writes as UTF-8: a folder whose name is not
// is reached through a link of plain letters, which goes when it is done.
TEST(FolderLink, ReachesAFolderWhoseNameIsNotUtf8AndGoesAfterwards) {
  support::TempDir dir;
  const std::string folder = dir.path() + "/kopyalar-\xe9";
  std::filesystem::create_directories(folder);
  auto file = shell::ReplacementFile::beside(folder + "/rapor-\xe9.pdf");
  ASSERT_TRUE(file) << file.error().message;
  // The temporary file's own name is UTF-8 whatever the target's.
  const std::string temporary = file.value().temporary_path();
  const std::string name = std::filesystem::path(temporary).filename();
  EXPECT_TRUE(name.starts_with(".rapor-\uFFFD.pdf.")) << name;
  std::string link_folder;
  {
    auto reached = shell::FolderLink::to_reach(temporary);
    ASSERT_TRUE(reached) << reached.error().message;
    const std::string& path = reached.value().path();
    EXPECT_EQ(shell::to_valid_utf8(path), path);
    write_bytes(path, "kopya");
    EXPECT_EQ(read_bytes(temporary), "kopya");
    link_folder = std::filesystem::path(path).parent_path().parent_path();
    EXPECT_TRUE(std::filesystem::exists(link_folder));
  }
  EXPECT_FALSE(std::filesystem::exists(link_folder));
  ASSERT_TRUE(file.value().put_in_place());
  EXPECT_EQ(read_bytes(folder + "/rapor-\xe9.pdf"), "kopya");

  // A UTF-8 path needs no link.
  const std::string plain = dir.path() + "/düz.pdf";
  auto direct = shell::FolderLink::to_reach(plain);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct.value().path(), plain);
}

}  // namespace
