// Later launches that meet trouble on their way: an instance that never
// answers, a launch of nothing that can be shown, the last window closed
// while a launch is on its way, and a path on a mount that has stopped
// answering. Each launch still ends with a window, and no other waits for it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hung_mount.hpp"
#include "single_instance.hpp"

namespace {

using namespace std::chrono_literals;
using support::kErrorText;
using support::SingleInstance;
using support::titled;

// An instance suspended from a terminal takes the connection but never
// answers. The later launch shows its document itself after a while, and
// the instance, once woken, does not show it a second time.
TEST_F(SingleInstance, ALaunchThatGetsNoAnswerShowsItsDocumentItself) {
  support::Process first = start_instance();
  first.signal(SIGSTOP);
  support::Process later = launch({pdf("b.pdf")});
  EXPECT_TRUE(support::wait_until([&] { return count(titled("b.pdf")) == 1; }, 40s)) << later.standard_error();
  EXPECT_TRUE(later.running());
  first.signal(SIGCONT);
  // Woken, it reads the launch, finds its launcher gone, and leaves it.
  settle(first, 1);
  EXPECT_EQ(windows_opened(first), 1u);
  EXPECT_EQ(count(titled("b.pdf")), 1u);
  EXPECT_EQ(count(titled("a.pdf")), 1u);
  EXPECT_TRUE(first.running());
}

TEST_F(SingleInstance, ALaunchWithoutAUsableDocumentOpensAnEmptyWindow) {
  support::Process first = start_instance();
  dir.write("notes.txt", "not a PDF");
  std::filesystem::create_directories(dir.path() + "/folder.pdf");
  std::filesystem::create_symlink("loop.pdf", dir.path() + "/loop.pdf");
  std::filesystem::create_symlink("/dev/zero", dir.path() + "/zero.pdf");
  ASSERT_EQ(mkfifo((dir.path() + "/pipe.pdf").c_str(), 0600), 0);
  // Longer than any path the system takes, though it leads to b.pdf.
  std::string long_path = dir.path();
  while (long_path.size() < 64 * 1024) long_path += "/.";
  long_path += "/b.pdf";
  pdf("b.pdf");
  const std::vector<std::vector<std::string>> launches = {
      {},
      {dir.path() + "/missing.pdf"},
      {dir.path() + "/notes.txt"},
      {dir.path() + "/folder.pdf"},
      {"--unknown-option"},
      {dir.path() + "/loop.pdf"},
      {long_path},
      // Chosen, and refused by the window's check without waiting on them.
      {dir.path() + "/pipe.pdf"},
      {dir.path() + "/zero.pdf"},
  };
  for (std::size_t i = 0; i < launches.size(); ++i) {
    // The long path, in full, would bury the rest of a failure's report.
    std::string shown = ::testing::PrintToString(launches[i]);
    if (shown.size() > 300) shown = shown.substr(0, 300) + "...";
    SCOPED_TRACE(shown);
    hand_over(launches[i]);
    EXPECT_TRUE(support::wait_until([&] { return count("Vellix") == i + 1; }));
  }
  settle(first, launches.size());
  EXPECT_EQ(windows_opened(first), 1 + launches.size());
  EXPECT_EQ(window_count(), 1 + launches.size());
}

// The user closes the last window while a later launch is on its way. The
// launch still gets its window, in the same instance, at whichever moment of
// its way the window closed; the tests' own program holds the launch there.
TEST_F(SingleInstance, ALaunchWhileTheLastWindowClosesStillGetsItsWindow) {
  const struct {
    const char* moment;
    std::string hold;  // the switch that holds the launch; empty: none
  } cases[] = {
      {"before the launcher's answer", "hold-launch-before-answer"},
      {"between the answer and the window", "hold-launch-after-answer"},
      {"after the window exists", ""},
  };
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    support::Process first({{support::switched_vellix_binary(), pdf("a.pdf")}, {{"VELLIX_TEST_SWITCHES", c.hold}}, {}});
    ASSERT_TRUE(shows(titled("a.pdf"))) << first.standard_error();
    support::Process later = launch({pdf("b.pdf")});
    if (c.hold.empty()) {
      ASSERT_TRUE(shows(titled("b.pdf")));
    } else {
      ASSERT_TRUE(support::wait_until([&] { return std::filesystem::exists(runtime + "/" + c.hold + ".held"); }));
    }
    display.request_close(display.windows_titled(titled("a.pdf")).front());
    ASSERT_TRUE(support::wait_until([&] { return count(titled("a.pdf")) == 0; }));
    if (!c.hold.empty()) std::ofstream(runtime + "/" + c.hold + ".release").close();

    EXPECT_TRUE(shows(titled("b.pdf"))) << first.standard_error();
    EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
    EXPECT_TRUE(first.running());
    // With the launch's window closed too, nothing keeps the instance.
    if (count(titled("b.pdf")) == 1) display.request_close(display.windows_titled(titled("b.pdf")).front());
    EXPECT_EQ(first.wait_for_exit(30s), 0) << first.standard_error();
    std::filesystem::remove(runtime + "/" + c.hold + ".held");
    std::filesystem::remove(runtime + "/" + c.hold + ".release");
  }
}

// A path on a mount that has stopped answering holds up only what waits for
// it: choosing a later launch's document, or a window's check of its own.
// Every other window goes on, and so do later launches.
TEST_F(SingleInstance, WhileOnePathHangsAnotherWindowLoadsItsDocument) {
  support::HungMount mount;
  if (!mount.mounted()) GTEST_SKIP() << "no file system of the test's own can be mounted: " << mount.why_not();
  support::Process first = start_instance();
  const struct {
    const char* what;
    const char* file;
    std::size_t empty_while_waiting;  // the empty windows meanwhile
  } cases[] = {
      {"choosing the launch's document", "lookup.pdf", 0},
      {"the window's check of its document", "open.pdf", 2},
  };
  std::size_t empty_windows = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hand_over({mount.path(c.file)});
    ASSERT_TRUE(support::wait_until([&] { return mount.waiting() == 1; }));
    const std::string other = std::string("other-") + c.file;
    hand_over({pdf(other)});
    EXPECT_TRUE(shows(titled(other))) << first.standard_error();
    EXPECT_EQ(mount.waiting(), 1u);
    EXPECT_EQ(count("Vellix"), c.empty_while_waiting);

    // Let go, a launch that waited opens its window, empty, as does one
    // whose document cannot be read.
    mount.release();
    ++empty_windows;
    EXPECT_TRUE(support::wait_until([&] { return count("Vellix") == empty_windows; })) << first.standard_error();
  }
  EXPECT_TRUE(first.running());
}

// What the command line refuses with the page's error line, a later launch
// refuses alike: named like a PDF, chosen, and told apart by the window's check.
TEST_F(SingleInstance, ALaunchOfWhatIsNoPdfShowsTheErrorLine) {
  support::Process first = start_instance();
  ASSERT_EQ(mkfifo((dir.path() + "/pipe.pdf").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() + "/zero.pdf");
  dir.write("notes.pdf", "just some notes\n");
  for (const char* name : {"pipe.pdf", "zero.pdf", "notes.pdf"}) {
    SCOPED_TRACE(name);
    // One such window at a time, so that no other covers its error line.
    for (const support::WindowInfo& window : display.windows_titled("Vellix")) display.request_close(window);
    ASSERT_TRUE(support::wait_until([&] { return count("Vellix") == 0; }));
    hand_over({dir.path() + "/" + name});
    EXPECT_TRUE(support::wait_until([&] {
      const auto windows = display.windows_titled("Vellix");
      return windows.size() == 1 && display.capture(windows.front()).count(kErrorText) >= 20;
    })) << first.standard_error();
  }
}

}  // namespace
