// The check the page runs before it loads a file: the signature, the texts
// for each way it can fail, and that it never hangs or leaks.
#include "file_check.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "os_error.hpp"
#include "paths.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kNotPdf = "Bu dosya geçerli bir PDF değil.";

std::string expand(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D", at + dir.size())) {
    text.replace(at, 2, dir);
  }
  return text;
}

// What the page is told: "null" for success, otherwise the error text.
std::string outcome(const host::CommandResult& result) {
  if (!result) return result.error().message;
  return result.value().dump();
}

struct CheckCase {
  const char* name;
  std::string path;      // "$D" stands for the test's folder
  std::string expected;  // likewise
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckFile : public ::testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    dir_.write("valid.pdf", "%PDF-");
    dir_.write("header.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    dir_.write("valid.txt", "%PDF-");
    dir_.write("empty.pdf", "");
    dir_.write("short.pdf", "%PDF");
    dir_.write("lower.pdf", "%pdf-1.7");
    dir_.write("bom.pdf", "\xEF\xBB\xBF%PDF-1.7");
    dir_.write("space.pdf", " %PDF-1.7");
    dir_.write("newline.pdf", "\n%PDF-1.7");
    dir_.write("other.pdf", "%PDF+1.7");
    fs::create_directory(dir_.path() + "/folder.pdf");
    fs::create_symlink("valid.pdf", dir_.path() + "/link.pdf");
    fs::create_symlink("nowhere.pdf", dir_.path() + "/dangling.pdf");
    fs::create_symlink("loop.pdf", dir_.path() + "/loop.pdf");
    fs::create_symlink("pong.pdf", dir_.path() + "/ping.pdf");
    fs::create_symlink("ping.pdf", dir_.path() + "/pong.pdf");
    fs::create_symlink("/dev/zero", dir_.path() + "/zero.pdf");
  }

  support::TempDir dir_;
};

TEST_P(CheckFile, Answers) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(outcome(host::check_file(expand(c.path, dir_.path()))), expand(c.expected, dir_.path()));
}

// Longer than any path the system takes, though every component names a folder
// on the way to valid.pdf.
std::string path_of_64_kib() {
  std::string path = "$D";
  while (path.size() < 64 * 1024) path += "/.";
  return path + "/valid.pdf";
}

const CheckCase kCheckCases[] = {
    {"SignatureAlone", "$D/valid.pdf", "null"},
    {"RealHeader", "$D/header.pdf", "null"},
    {"NameIsNotJudged", "$D/valid.txt", "null"},
    {"ThroughSymlink", "$D/link.pdf", "null"},
    {"Empty", "$D/empty.pdf", kNotPdf},
    {"SignatureCutShort", "$D/short.pdf", kNotPdf},
    {"LowerCase", "$D/lower.pdf", kNotPdf},
    {"ByteOrderMarkFirst", "$D/bom.pdf", kNotPdf},
    {"SpaceFirst", "$D/space.pdf", kNotPdf},
    {"NewlineFirst", "$D/newline.pdf", kNotPdf},
    {"WrongFifthByte", "$D/other.pdf", kNotPdf},
    {"Directory", "$D/folder.pdf", "Dosya bulunamadı: $D/folder.pdf"},
    {"Missing", "$D/missing.pdf", "Dosya bulunamadı: $D/missing.pdf"},
    {"DanglingSymlink", "$D/dangling.pdf", "Dosya bulunamadı: $D/dangling.pdf"},
    {"SymlinkToItself", "$D/loop.pdf", "Dosya bulunamadı: $D/loop.pdf"},
    {"SymlinksInALoop", "$D/ping.pdf", "Dosya bulunamadı: $D/ping.pdf"},
    {"PathOf64KiB", path_of_64_kib(), "Dosya bulunamadı: " + path_of_64_kib()},
    // Devices are never opened, whatever they would give.
    {"NullDevice", "/dev/null", kNotPdf},
    {"ZeroDevice", "/dev/zero", kNotPdf},
    {"LinkToADeviceNamedLikeAPdf", "$D/zero.pdf", kNotPdf},
    {"SeparatorsKeptAsSent", "$D/dir//missing.pdf", "Dosya bulunamadı: $D/dir//missing.pdf"},
    {"BackslashKeptAsSent", "$D/a\\b.pdf", "Dosya bulunamadı: $D/a\\b.pdf"},
    {"EmptyPath", "", "Dosya bulunamadı: "},
    // Cut at the NUL, the path would name valid.pdf.
    {"NulInPath", "$D/valid.pdf\0.txt"s, "Dosya bulunamadı: $D/valid.pdf\0.txt"s},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckFile, ::testing::ValuesIn(kCheckCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Runs check_file in a child that holds no privileges, since root may read anything.
std::string check_file_unprivileged(const std::string& path) {
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(channel[0]);
    std::string text;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      text = "could not drop privileges";
    } else {
      text = outcome(host::check_file(path));
    }
    (void)!write(channel[1], text.data(), text.size());
    _exit(0);
  }
  close(channel[1]);
  std::string text;
  char buffer[256];
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(CheckFileAccess, WhatIsClosedToTheUserNamesTheSystemError) {
  support::TempDir dir;
  // The test's folder stays open to the other user; below it, each case closes one thing.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string secret = dir.write("secret.pdf", "%PDF-1.7");
  fs::permissions(secret, fs::perms::none);
  const std::string closed = dir.write("closed/inside.pdf", "%PDF-1.7");
  fs::permissions(dir.path() + "/closed", fs::perms::none);
  const std::string hidden = dir.write("unlisted.pdf/inside.pdf", "%PDF-1.7");
  fs::permissions(dir.path() + "/unlisted.pdf", fs::perms::owner_all | fs::perms::others_exec);
  fs::create_directory(dir.path() + "/locked.pdf");
  fs::permissions(dir.path() + "/locked.pdf", fs::perms::none);

  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {secret, "Dosya açılamadı: Permission denied (os error 13)"},
      // The file is there, but the folder on the way is closed to the user.
      {closed, "Dosya açılamadı: Permission denied (os error 13)"},
      // A folder that may be passed but not listed still gives its files.
      {hidden, "null"},
      {dir.path() + "/locked.pdf", "Dosya bulunamadı: " + dir.path() + "/locked.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_file_unprivileged(c.path), c.expected) << c.path;
  fs::permissions(dir.path() + "/closed", fs::perms::owner_all);
}

// Answered by a worker, so that a check that waits, as opening a FIFO with no
// writer would, fails the test instead of hanging it; a writer opened
// afterwards ends whatever the check waits for. The limit is generous: how
// soon the check answers is bench_commands' figure, not this test's.
std::optional<std::string> check_in_time(const std::string& path) {
  std::promise<std::string> answer;
  std::future<std::string> answered = answer.get_future();
  std::thread worker([&] { answer.set_value(outcome(host::check_file(path))); });
  const bool in_time = answered.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!in_time) {
    int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  worker.join();
  if (!in_time) return std::nullopt;
  return answered.get();
}

TEST(CheckFileAccess, AFifoAnswersAtOnceAndIsNotRead) {
  support::TempDir dir;
  const std::string fifo = dir.path() + "/pipe.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(check_in_time(fifo), kNotPdf) << "with no writer";

  // A writer that has sent the signature: the bytes are still there for whoever reads them.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "%PDF-1.7", 8), 8);
  EXPECT_EQ(check_in_time(fifo), kNotPdf) << "with the signature waiting in it";
  char head[8] = {};
  EXPECT_EQ(read(writer, head, sizeof head), 8);
  close(writer);
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(CheckFileAccess, LeavesNoDescriptorOpen) {
  support::TempDir dir;
  const std::string paths[] = {dir.write("valid.pdf", "%PDF-1.7"), dir.write("notes.pdf", "notes"),
                               dir.write("empty.pdf", ""), dir.path(), dir.path() + "/missing.pdf"};
  const std::string fifo = dir.path() + "/pipe.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const std::size_t before = open_descriptors();
  for (int i = 0; i < 1000; ++i) {
    (void)host::check_file(paths[static_cast<std::size_t>(i) % std::size(paths)]);
    (void)host::check_file(fifo);
  }
  EXPECT_EQ(open_descriptors(), before);
}

TEST(DescribeOsError, GivesTheSystemMessageAndTheCode) {
  EXPECT_EQ(host::describe_os_error(13), "Permission denied (os error 13)");
  EXPECT_EQ(host::describe_os_error(2), "No such file or directory (os error 2)");
  EXPECT_EQ(host::describe_os_error(9999), "Unknown error 9999 (os error 9999)");
}

}  // namespace
