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
// heard. A whole message is answered with one byte, then handed on.
class ForwardingServer {
 public:
  using OnLaunch = std::function<void(LaunchMessage launch)>;

  ForwardingServer(int listening_socket, OnLaunch on_launch);
  ForwardingServer(const ForwardingServer&) = delete;
  ForwardingServer& operator=(const ForwardingServer&) = delete;
  ~ForwardingServer();

 private:
  struct Connection;

  void accept_pending();
  // Whether the connection stays open for more bytes.
  bool read_from(Connection& connection);
  void drop(Connection& connection);

  int listening_socket_;
  unsigned watch_ = 0;
  OnLaunch on_launch_;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace shell
