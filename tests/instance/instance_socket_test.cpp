// Whoever else talks to the instance's socket gets nothing: what is not a
// launch opens nothing and holds nothing up, peers that say nothing hold
// only a few descriptors, an instance out of descriptors takes launches
// again once it has them, and a peer of another user is turned away.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "proc.hpp"
#include "single_instance.hpp"

namespace {

using namespace std::chrono_literals;
using support::frame;
using support::launch_payload;
using support::SingleInstance;
using support::titled;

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
      {"a wrong code", frame(support::kLaunchCode + 1, launch_payload(stray)), false, true},
      {"an oversized message", frame(support::kLaunchCode, (1u << 20) + 1, launch_payload(stray)), false, true},
      {"text", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", false, true},
      {"a payload of one field", frame(support::kLaunchCode, stray), false, true},
      {"half a message, then nothing", frame(support::kLaunchCode, launch_payload(stray)).substr(0, 20), false, false},
      {"half a message, then the end", frame(support::kLaunchCode, launch_payload(stray)).substr(0, 20), true, false},
      {"half a header", frame(support::kLaunchCode, launch_payload(stray)).substr(0, 3), false, false},
      {"silence", "", false, false},
  };
  std::vector<std::unique_ptr<support::SocketPeer>> clients;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& client = clients.emplace_back(std::make_unique<support::SocketPeer>());
    ASSERT_TRUE(client->connected());
    ASSERT_TRUE(client->send(c.bytes));
    if (c.closes) client->stop_sending();
    if (c.answered) {
      EXPECT_EQ(client->reply(10s), support::SocketPeer::Reply::kAnswer);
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
      EXPECT_NE(clients[i]->reply(0ms), support::SocketPeer::Reply::kAnswer) << cases[i].what;
    }
  }
  // A peer that never finishes is let go in the end.
  EXPECT_EQ(clients.back()->reply(20s), support::SocketPeer::Reply::kHungUp);
}

std::size_t descriptors(pid_t pid) {
  return support::descriptor_targets(pid).size();
}

// Many peers that connect and say nothing: the instance reads only so many
// at once, each holding a descriptor; the rest wait in the socket's queue.
TEST_F(SingleInstance, ManySilentPeersHoldOnlyAFewDescriptors) {
  support::Process first = start_instance();
  const std::size_t before = descriptors(first.pid());
  std::vector<std::unique_ptr<support::SocketPeer>> peers;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(peers.emplace_back(std::make_unique<support::SocketPeer>())->connected());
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
// the instance waits for descriptors, and takes launches again once it has
// them. How much processor time it uses meanwhile is a figure of the machine
// and its load: bench/out_of_descriptors.cpp measures it.
TEST_F(SingleInstance, OutOfDescriptorsTheInstanceTakesLaunchesAgainOnceItHasThem) {
  support::Process first = start_instance();
  // Drawn, the window is at rest: it needs no further descriptor, which the
  // engine could not do without.
  ASSERT_TRUE(support::wait_until([&] {
    const auto windows = display.windows_titled(titled("a.pdf"));
    return !windows.empty() && display.capture(windows.front()).count(support::kSampleColour) > 20000;
  }));
  // Drawn, the viewer goes on working for a while.
  ASSERT_TRUE(support::await_rest(first.pid()));
  rlimit normal{};
  ASSERT_EQ(prlimit(first.pid(), RLIMIT_NOFILE, nullptr, &normal), 0);
  const rlimit low{descriptors(first.pid()) + 2, normal.rlim_max};
  ASSERT_EQ(prlimit(first.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<std::unique_ptr<support::SocketPeer>> peers;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(peers.emplace_back(std::make_unique<support::SocketPeer>())->connected());
  // The instance has met the limit once it holds every descriptor it may.
  ASSERT_TRUE(support::wait_until([&] { return descriptors(first.pid()) >= low.rlim_cur; }));
  EXPECT_TRUE(first.running());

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
    const int fd = support::connect_to_instance();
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
    support::SocketPeer own;
    ASSERT_TRUE(own.send(frame(support::kLaunchCode, launch_payload(pdf("own.pdf")))));
    EXPECT_EQ(own.reply(20s), support::SocketPeer::Reply::kAnswer);
    ASSERT_TRUE(shows(titled("own.pdf")));
  }

  // Only the folders keep other users out; opened for this case, the socket
  // is left to the instance's check of its peer.
  int outcome = -1;
  {
    const std::filesystem::path runtime = std::getenv("XDG_RUNTIME_DIR");
    OpenedToOthers folders({runtime, runtime.parent_path()});
    ASSERT_EQ(chmod(support::instance_socket_path().c_str(), 0666), 0);
    outcome = send_as_other_user(frame(support::kLaunchCode, launch_payload(pdf("foreign.pdf"))));
  }
  EXPECT_EQ(outcome, 0);

  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
  settle(first, 2);
  EXPECT_EQ(windows_opened(first), 3u);
  EXPECT_EQ(count(titled("foreign.pdf")), 0u);
  EXPECT_EQ(window_count(), 3u);
}

}  // namespace
