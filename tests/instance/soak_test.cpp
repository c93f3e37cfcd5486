// Many windows opened by later launches and closed again, in rounds: every
// launch ends with status 0 and its window appears under a label of its own,
// afterwards the running instance holds about what it held after the first
// round, and it ends with status 0 once its last window closes.
//   VELLIX_SOAK_ROUNDS and VELLIX_SOAK_WINDOWS set a longer run (10 x 10).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

int setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : fallback;
}

long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// The instance's open descriptors, less the files the engine opens once, some
// time into a run, to watch the system's memory (/proc and /sys files).
int descriptors(pid_t pid) {
  int count = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(it->path(), unreadable);
    if (target.starts_with("/proc/") || target.starts_with("/sys/")) continue;
    ++count;
  }
  return count;
}

TEST(Soak, WindowsComeAndGoAndTheInstanceKeepsItsSize) {
  const int rounds = setting("VELLIX_SOAK_ROUNDS", 3);
  const int per_round = setting("VELLIX_SOAK_WINDOWS", 4);
  support::TempDir dir;
  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  support::Display display;
  support::Process instance({{support::vellix_binary(), pdf}, {}, {}});
  ASSERT_TRUE(support::wait_until([&] { return display.windows_titled("a.pdf — Vellix").size() == 1; }));

  long first_round_kib = 0;
  int first_round_descriptors = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < per_round; ++i) {
      support::Process later({{support::vellix_binary()}, {}, {}});
      EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
    }
    std::vector<support::WindowInfo> opened;
    ASSERT_TRUE(support::wait_until(
        [&] { return (opened = display.windows_titled("Vellix")).size() == static_cast<std::size_t>(per_round); }, 60s));
    for (const support::WindowInfo& window : opened) display.request_close(window);
    ASSERT_TRUE(support::wait_until([&] { return display.windows_titled("Vellix").empty(); }, 30s));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(instance.running());
    if (round == 0) {
      first_round_kib = resident_kib(instance.pid());
      first_round_descriptors = descriptors(instance.pid());
    }
  }
  const long kib = resident_kib(instance.pid());
  const int open = descriptors(instance.pid());
  std::printf("instance after round 1: %ld KiB, %d descriptors; after round %d: %ld KiB, %d descriptors\n",
              first_round_kib, first_round_descriptors, rounds, kib, open);
  // Windows leave nothing of theirs behind: no descriptor, and no memory
  // beyond what the allocator and the engine's caches keep.
  EXPECT_LE(open, first_round_descriptors + 2);
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer holds freed memory back, up to 256 MB of it, to catch a
  // late use, so there the size tells nothing; its leak check at the
  // instance's end stands in.
  EXPECT_LT(kib, first_round_kib + 64 * 1024);
#endif
  ASSERT_EQ(display.windows_titled("a.pdf — Vellix").size(), 1u);

  // The instance refuses a window whose label repeats one in use, and says
  // so; that it said nothing, and that every round's windows all appeared,
  // shows that each window had a label of its own.
  EXPECT_EQ(instance.standard_error().find("Pencere açılamadı"), std::string::npos) << instance.standard_error();
  display.request_close(display.windows_titled("a.pdf — Vellix").front());
  EXPECT_EQ(instance.wait_for_exit(30s), 0) << instance.standard_error();
}

}  // namespace
