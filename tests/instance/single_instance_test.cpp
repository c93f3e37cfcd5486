// The program launched again while it runs, as a desktop does it: the later
// process hands its launch over and ends, and the running instance opens one
// window for it. Whoever else talks to the instance's socket gets nothing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hung_mount.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::uint32_t kCode = 1542;
// The colour of the page's error line.
constexpr support::Pixel kErrorText{0xc6, 0x28, 0x28};

std::string titled(const std::string& file_name) {
  return file_name + " — Vellix";
}

std::string socket_path() {
  // Named for the display, which a test session gives as ":<number>".
  return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/app.vellix.Vellix-x-" + std::getenv("DISPLAY") + "-sic";
}

// A frame written out byte by byte, apart from the program's own encoder.
std::string frame(std::uint32_t code, std::uint32_t length, const std::string& payload) {
  std::string bytes;
  for (std::uint32_t value : {code, length}) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  }
  return bytes + payload;
}

std::string frame(std::uint32_t code, const std::string& payload) {
  return frame(code, static_cast<std::uint32_t>(payload.size()), payload);
}

// A launch of the program with no token, from the root folder.
std::string launch_payload(const std::string& pdf) {
  return "\0/\0"s + support::vellix_binary() + "\0"s + pdf;
}

int connect_to_instance() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_path();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// A peer of the instance's socket that is not the program.
class RawClient {
 public:
  RawClient() : fd_(connect_to_instance()) {}
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes) const {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  void stop_sending() const { shutdown(fd_, SHUT_WR); }

  enum class Reply { kNothingYet, kAnswer, kHungUp };
  Reply reply(std::chrono::milliseconds timeout) const {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return Reply::kNothingYet;
    char byte = 0;
    return recv(fd_, &byte, 1, 0) == 1 ? Reply::kAnswer : Reply::kHungUp;
  }

 private:
  int fd_;
};

// The startup notification id that the toolkit puts on a window it opens for
// a launch with an activation token.
std::optional<std::string> startup_id(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> id;
  if (XGetWindowProperty(display, static_cast<Window>(window), XInternAtom(display, "_NET_STARTUP_ID", False), 0,
                         1024, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (type != None) id = std::string(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  XCloseDisplay(display);
  return id;
}

class SingleInstance : public ::testing::Test {
 protected:
  support::Process launch(std::vector<std::string> arguments, std::string working_directory = {},
                          std::vector<std::pair<std::string, std::string>> env = {}) {
    arguments.insert(arguments.begin(), support::vellix_binary());
    return support::Process({std::move(arguments), std::move(env), std::move(working_directory)});
  }

  std::string pdf(const std::string& name) { return support::make_sample_pdf(dir, name); }

  // The program's windows, empty ones included.
  std::size_t window_count() {
    std::size_t count = 0;
    for (const support::WindowInfo& window : display.windows()) {
      if (window.title == "Vellix" || window.title.ends_with(" — Vellix")) ++count;
    }
    return count;
  }
  std::size_t count(const std::string& title) { return display.windows_titled(title).size(); }
  bool shows(const std::string& title) {
    return support::wait_until([&] { return count(title) > 0; });
  }
  bool shows_windows(std::size_t expected) {
    return support::wait_until([&] { return window_count() == expected; });
  }

  // The first instance, showing a.pdf; the tests' own program, which reports
  // what it has done (see settle).
  support::Process start_instance() {
    support::Process first({{support::switched_vellix_binary(), pdf("a.pdf")}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
    EXPECT_TRUE(shows(titled("a.pdf"))) << first.standard_error();
    return first;
  }

  // A later launch must end at once with status 0.
  void hand_over(std::vector<std::string> arguments, std::string working_directory = {},
                 std::vector<std::pair<std::string, std::string>> env = {}) {
    support::Process later = launch(std::move(arguments), std::move(working_directory), std::move(env));
    EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
  }

  // How many times the instance reported `what` (see shell::test_trace).
  static std::size_t reports(const support::Process& instance, const std::string& what) {
    const std::string errors = instance.standard_error();
    const std::string line = "shell: " + what;
    std::size_t found = 0;
    for (std::size_t at = errors.find(line); at != std::string::npos; at = errors.find(line, at + 1)) ++found;
    return found;
  }

  // Waits until the instance has ended `connections` connections and every
  // launch it took has its window: no window can come of them any more.
  static void settle(const support::Process& instance, std::size_t connections) {
    EXPECT_TRUE(support::wait_until(
        [&] {
          return reports(instance, "connection ended") >= connections &&
                 reports(instance, "launch taken") == reports(instance, "launch settled");
        },
        30s))
        << instance.standard_error();
  }
  static std::size_t windows_opened(const support::Process& instance) { return reports(instance, "window opened"); }

  support::TempDir dir;
  support::Display display;
};

TEST_F(SingleInstance, ALaterLaunchOpensItsDocumentInTheRunningInstance) {
  support::Process first = start_instance();
  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
  settle(first, 1);
  EXPECT_EQ(windows_opened(first), 2u);
  EXPECT_EQ(count(titled("a.pdf")), 1u);
  EXPECT_EQ(window_count(), 2u);
  EXPECT_TRUE(first.running());
}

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

TEST_F(SingleInstance, ARelativePathIsTakenFromTheLaterLaunchsFolder) {
  // The instance runs elsewhere, where "sub/c.pdf" names nothing.
  std::filesystem::create_directories(dir.path() + "/first");
  pdf("first/a.pdf");
  support::Process first = launch({"a.pdf"}, dir.path() + "/first");
  ASSERT_TRUE(shows(titled("a.pdf")));
  pdf("other/sub/c.pdf");
  hand_over({"sub/c.pdf"}, dir.path() + "/other");
  EXPECT_TRUE(shows(titled("c.pdf")));
  EXPECT_EQ(count("Vellix"), 0u);
}

TEST_F(SingleInstance, TenLaunchesInQuickSuccessionOpenTenWindows) {
  support::Process first = start_instance();
  std::vector<std::string> names;
  std::vector<support::Process> later;
  for (int i = 1; i <= 10; ++i) names.push_back("pdf-" + std::to_string(i) + ".pdf");
  for (const std::string& name : names) pdf(name);
  for (const std::string& name : names) later.push_back(launch({dir.path() + "/" + name}));
  for (support::Process& process : later) EXPECT_EQ(process.wait_for_exit(60s), 0) << process.standard_error();
  EXPECT_TRUE(shows_windows(11));
  for (const std::string& name : names) EXPECT_TRUE(shows(titled(name))) << name;
  settle(first, names.size());
  EXPECT_EQ(windows_opened(first), 11u);
  for (const std::string& name : names) EXPECT_EQ(count(titled(name)), 1u) << name;
  EXPECT_EQ(window_count(), 11u);
}

TEST_F(SingleInstance, TwoLaunchesAtOnceMakeOneInstance) {
  const std::string a = pdf("a.pdf");
  const std::string b = pdf("b.pdf");
  support::Process one = launch({a});
  support::Process other = launch({b});
  ASSERT_TRUE(support::wait_until([&] { return !one.running() || !other.running(); }, 30s));
  support::Process& ended = one.running() ? other : one;
  support::Process& instance = one.running() ? one : other;
  EXPECT_EQ(ended.wait_for_exit(0ms), 0) << ended.standard_error();
  EXPECT_TRUE(shows(titled("a.pdf")));
  EXPECT_TRUE(shows(titled("b.pdf")));
  EXPECT_TRUE(instance.running());
  EXPECT_EQ(window_count(), 2u);
}

TEST_F(SingleInstance, FileNamesArriveWhole) {
  support::Process first = start_instance();
  const std::string names[] = {"a|b.pdf", "|.pdf", "ğüşiöç İ.pdf", "iki  boşluk.pdf"};
  for (const std::string& name : names) {
    hand_over({pdf(name)});
    EXPECT_TRUE(shows(titled(name))) << name;
  }
}

TEST_F(SingleInstance, TheNewWindowCarriesTheLaunchersToken) {
  support::Process first = start_instance();
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {"x11.pdf", {{"DESKTOP_STARTUP_ID", "launcher-1_TIME1234"}}, "launcher-1_TIME1234"},
      {"wayland.pdf", {{"XDG_ACTIVATION_TOKEN", "token-2"}}, "token-2"},
      {"none.pdf", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    hand_over({pdf(c.file)}, {}, c.env);
    ASSERT_TRUE(shows(titled(c.file)));
    EXPECT_EQ(startup_id(display.windows_titled(titled(c.file))[0].id), c.token);
  }
  EXPECT_EQ(startup_id(display.windows_titled(titled("a.pdf"))[0].id), std::nullopt);
}

TEST_F(SingleInstance, WhatIsNotALaunchOpensNothingAndHoldsNothingUp) {
  support::Process first = start_instance();
  const std::string stray = pdf("stray.pdf");
  struct Case {
    const char* what;
    std::string bytes;
    bool closes;    // the peer stops sending
    bool answered;  // the instance says it is done with it
  };
  const Case cases[] = {
      {"a wrong code", frame(kCode + 1, launch_payload(stray)), false, true},
      {"an oversized message", frame(kCode, (1u << 20) + 1, launch_payload(stray)), false, true},
      {"text", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", false, true},
      {"a payload of one field", frame(kCode, stray), false, true},
      {"half a message, then nothing", frame(kCode, launch_payload(stray)).substr(0, 20), false, false},
      {"half a message, then the end", frame(kCode, launch_payload(stray)).substr(0, 20), true, false},
      {"half a header", frame(kCode, launch_payload(stray)).substr(0, 3), false, false},
      {"silence", "", false, false},
  };
  std::vector<std::unique_ptr<RawClient>> clients;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = clients.emplace_back(std::make_unique<RawClient>());
    ASSERT_TRUE(client->connected());
    ASSERT_TRUE(client->send(c.bytes));
    if (c.closes) client->stop_sending();
    if (c.answered) {
      EXPECT_EQ(client->reply(10s), RawClient::Reply::kAnswer);
    }
  }

  // The unfinished connections are still open: the windows and later
  // launches go on all the same.
  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
  std::size_t answered = 0;
  for (const Case& c : cases) answered += c.answered ? 1 : 0;
  settle(first, answered + 1);
  EXPECT_EQ(windows_opened(first), 2u);
  EXPECT_EQ(count(titled("stray.pdf")), 0u);
  EXPECT_EQ(window_count(), 2u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].answered) {
      EXPECT_NE(clients[i]->reply(0ms), RawClient::Reply::kAnswer) << cases[i].what;
    }
  }
  // A peer that never finishes is let go in the end.
  EXPECT_EQ(clients.back()->reply(20s), RawClient::Reply::kHungUp);
}

std::size_t descriptors(pid_t pid) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    ++count;
  }
  return count;
}

// The processor time `pid` has used so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The name in brackets may hold spaces; the fields after it are plain.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14 || number == 15) ticks += std::stol(field);  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core `pid` uses over the next `span`.
double cpu_share(pid_t pid, std::chrono::seconds span) {
  const double before = cpu_seconds(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(span);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return (cpu_seconds(pid) - before) / seconds;
}

// Many peers that connect and say nothing: the instance reads only so many
// at once, each holding a descriptor; the rest wait in the socket's queue.
TEST_F(SingleInstance, ManySilentPeersHoldOnlyAFewDescriptors) {
  support::Process first = start_instance();
  const std::size_t before = descriptors(first.pid());
  std::vector<std::unique_ptr<RawClient>> peers;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(peers.emplace_back(std::make_unique<RawClient>())->connected());
  // Once it has taken the first of them, it has taken all it will: they are
  // accepted in one go.
  ASSERT_TRUE(support::wait_until([&] { return descriptors(first.pid()) >= before + 16; }));
  EXPECT_LE(descriptors(first.pid()), before + 32 + 4);

  peers.clear();
  ASSERT_TRUE(support::wait_until([&] { return descriptors(first.pid()) <= before + 2; }));
  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
}

// With no descriptor to spare, a queued connection keeps the socket readable;
// the instance waits for descriptors instead of asking again and again, and
// takes launches again once it has them.
TEST_F(SingleInstance, OutOfDescriptorsTheInstanceWaitsWithoutSpinning) {
  support::Process first = start_instance();
  // Drawn, the window is at rest: it needs no further descriptor, which the
  // engine could not do without.
  ASSERT_TRUE(support::wait_until([&] {
    const auto windows = display.windows_titled(titled("a.pdf"));
    return !windows.empty() && display.capture(windows.front()).count(support::kSampleColour) > 20000;
  }));
  // Drawn, the viewer goes on working for a while; the instance is at rest
  // once a second passes with next to no processor time.
  ASSERT_TRUE(support::wait_until([&] { return cpu_share(first.pid(), 1s) < 0.02; }, 60s));
  rlimit normal{};
  ASSERT_EQ(prlimit(first.pid(), RLIMIT_NOFILE, nullptr, &normal), 0);
  const rlimit low{descriptors(first.pid()) + 2, normal.rlim_max};
  ASSERT_EQ(prlimit(first.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<std::unique_ptr<RawClient>> peers;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(peers.emplace_back(std::make_unique<RawClient>())->connected());
  // The instance has met the limit once it holds every descriptor it may.
  ASSERT_TRUE(support::wait_until([&] { return descriptors(first.pid()) >= low.rlim_cur; }));

  const double share = cpu_share(first.pid(), 5s);
  std::printf("the instance out of descriptors used %.1f %% of a core over 5 s\n", share * 100);
  EXPECT_LT(share, 0.05);

  peers.clear();
  ASSERT_EQ(prlimit(first.pid(), RLIMIT_NOFILE, &normal, nullptr), 0);
  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf"))) << first.standard_error();
  EXPECT_TRUE(first.running());
}

// Connects as another user and sends `bytes`; the exit status tells what
// happened: 0 the instance hung up unanswered, 1 no connection, 2 an answer,
// 3 the user could not be changed.
int send_as_other_user(const std::string& bytes) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 || getuid() != 65534) _exit(3);
    const int fd = connect_to_instance();
    if (fd < 0) _exit(1);
    timeval limit{15, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char byte = 0;
    _exit(recv(fd, &byte, 1, 0) == 1 ? 2 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets other users through `folders` while it lives.
class OpenedToOthers {
 public:
  explicit OpenedToOthers(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
    for (const auto& folder : folders_) {
      struct stat info {};
      stat(folder.c_str(), &info);
      modes_.push_back(info.st_mode & 07777);
      chmod(folder.c_str(), modes_.back() | S_IXOTH);
    }
  }
  OpenedToOthers(const OpenedToOthers&) = delete;
  OpenedToOthers& operator=(const OpenedToOthers&) = delete;
  ~OpenedToOthers() {
    for (std::size_t i = 0; i < folders_.size(); ++i) chmod(folders_[i].c_str(), modes_[i]);
  }

 private:
  std::vector<std::filesystem::path> folders_;
  std::vector<mode_t> modes_;
};

TEST_F(SingleInstance, APeerOfAnotherUserIsTurnedAway) {
  if (getuid() != 0) GTEST_SKIP() << "changing to another user needs root";
  support::Process first = start_instance();

  // The same message from this user opens its document: the one from the
  // other user below is turned away for who sent it, not for what it says.
  {
    RawClient own;
    ASSERT_TRUE(own.send(frame(kCode, launch_payload(pdf("own.pdf")))));
    EXPECT_EQ(own.reply(20s), RawClient::Reply::kAnswer);
    ASSERT_TRUE(shows(titled("own.pdf")));
  }

  // Only the folders keep other users out; opened for this case, the socket
  // is left to the instance's check of its peer.
  int outcome = -1;
  {
    const std::filesystem::path runtime = std::getenv("XDG_RUNTIME_DIR");
    OpenedToOthers folders({runtime, runtime.parent_path()});
    ASSERT_EQ(chmod(socket_path().c_str(), 0666), 0);
    outcome = send_as_other_user(frame(kCode, launch_payload(pdf("foreign.pdf"))));
  }
  EXPECT_EQ(outcome, 0);

  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
  settle(first, 2);
  EXPECT_EQ(windows_opened(first), 3u);
  EXPECT_EQ(count(titled("foreign.pdf")), 0u);
  EXPECT_EQ(window_count(), 3u);
}

// A launch from another display (a second seat, a nested or a remote session)
// starts an instance of its own there, which that display's later launches
// join; the first display's instance gets none of them. One instance for
// both would go down with either display.
TEST_F(SingleInstance, ALaunchFromAnotherDisplayHasAnInstanceOfItsOwnThere) {
  support::Process first = start_instance();
  support::Process server(
      {{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"}, {}, {}});
  std::string number;
  ASSERT_TRUE(support::wait_until([&] {
    number = server.standard_output();
    return !number.empty() && number.back() == '\n';
  }));
  const std::string other = ":" + number.substr(0, number.size() - 1);
  support::Display there(other);
  auto shown_there = [&](const std::string& title) {
    return support::wait_until([&] { return there.windows_titled(title).size() == 1; });
  };

  support::Process second = launch({pdf("b.pdf")}, {}, {{"DISPLAY", other}});
  EXPECT_TRUE(shown_there(titled("b.pdf"))) << second.standard_error();
  EXPECT_TRUE(second.running());
  // The same display, written with its screen, is the same instance's.
  hand_over({pdf("c.pdf")}, {}, {{"DISPLAY", other + ".0"}});
  EXPECT_TRUE(shown_there(titled("c.pdf")));

  hand_over({pdf("d.pdf")});
  EXPECT_TRUE(shows(titled("d.pdf")));
  // b.pdf and c.pdf have their one window each on the other display already.
  EXPECT_EQ(window_count(), 2u);
  EXPECT_EQ(count(titled("a.pdf")), 1u);
  EXPECT_EQ(there.windows().size(), 2u);
  EXPECT_TRUE(first.running());
}

TEST_F(SingleInstance, AfterACrashTheNextLaunchIsTheInstance) {
  support::Process first = start_instance();
  first.signal(SIGKILL);
  ASSERT_EQ(first.wait_for_exit(10s), 128 + SIGKILL);
  ASSERT_TRUE(support::wait_until([&] { return window_count() == 0; }));
  // The dead instance's socket file is still there for the next one to replace.
  ASSERT_TRUE(std::filesystem::exists(socket_path()));

  support::Process next = launch({pdf("b.pdf")});
  ASSERT_TRUE(shows(titled("b.pdf"))) << next.standard_error();
  EXPECT_TRUE(next.running());

  hand_over({pdf("c.pdf")});
  EXPECT_TRUE(shows(titled("c.pdf")));
  EXPECT_EQ(window_count(), 2u);
}

}  // namespace
