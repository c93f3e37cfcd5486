#include "instance_socket.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace support {

std::string instance_socket_path() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("DISPLAY");
  return std::string(runtime != nullptr ? runtime : "") + "/app.vellix.Vellix-x-" + (display != nullptr ? display : "") +
         "-sic";
}

int connect_to_instance() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = instance_socket_path();
  if (path.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

SocketPeer::SocketPeer() : fd_(connect_to_instance()) {}

SocketPeer::~SocketPeer() {
  if (fd_ >= 0) close(fd_);
}

bool SocketPeer::send(const std::string& bytes) const {
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void SocketPeer::stop_sending() const {
  shutdown(fd_, SHUT_WR);
}

SocketPeer::Reply SocketPeer::reply(std::chrono::milliseconds timeout) const {
  pollfd ready{fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return Reply::kNothingYet;
  char byte = 0;
  return recv(fd_, &byte, 1, 0) == 1 ? Reply::kAnswer : Reply::kHungUp;
}

}  // namespace support
