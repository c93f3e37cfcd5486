#pragma once

#include <chrono>
#include <string>

namespace support {

// The socket of the instance that runs on the session's display (named for
// the display, which a test session gives as ":<number>").
std::string instance_socket_path();

// A peer of the instance's socket that is not the program: it sends what it
// is given and tells what came back.
class SocketPeer {
 public:
  // Connects at once; see connected().
  SocketPeer();
  SocketPeer(const SocketPeer&) = delete;
  SocketPeer& operator=(const SocketPeer&) = delete;
  ~SocketPeer();

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes) const;
  void stop_sending() const;

  enum class Reply { kNothingYet, kAnswer, kHungUp };
  Reply reply(std::chrono::milliseconds timeout) const;

 private:
  int fd_;
};

// A new connection to the instance's socket, or -1.
int connect_to_instance();

}  // namespace support
