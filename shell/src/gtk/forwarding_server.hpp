#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../launch_message.hpp"
#include "shell/result.hpp"

namespace shell {

// Serves the running instance's socket from the default main context. Each
// connection is read without blocking, on its own, so a silent or broken peer
// holds up neither the windows nor other launches; only peers of this user are
// heard, and only so many at once. A whole message is answered with one byte,
// then handed on.
class ForwardingServer {
 public:
  // Gives what keeps the instance running, whatever windows close, for as
  // long as it is held: a launch holds it from the moment it has been read
  // whole until its window exists.
  using KeepRunning = std::function<std::shared_ptr<void>()>;
  using OnLaunch = std::function<void(LaunchMessage launch, std::shared_ptr<void> pending)>;
  // Runs `then` once the launch may be answered (see Tuning::hold).
  using BeforeAnswer = std::function<void(std::function<void()> then)>;

  ForwardingServer(int listening_socket, KeepRunning keep_running, BeforeAnswer before_answer, OnLaunch on_launch);
  ForwardingServer(const ForwardingServer&) = delete;
  ForwardingServer& operator=(const ForwardingServer&) = delete;
  ~ForwardingServer();

 private:
  struct Connection;
  enum class Reading { kMore, kDone, kWhole };

  void listen();
  void accept_pending();
  void back_off();
  Reading read_from(Connection& connection);
  void hand_on(int fd);
  void answer(int fd, std::shared_ptr<void> pending);
  void drop(int fd);

  int listening_socket_;
  unsigned watch_ = 0;       // set while new connections are taken
  unsigned back_off_ = 0;    // set while the system has no descriptor to spare
  KeepRunning keep_running_;
  BeforeAnswer before_answer_;
  OnLaunch on_launch_;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace shell
