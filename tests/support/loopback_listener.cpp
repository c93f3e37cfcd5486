#include "loopback_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace support {

LoopbackListener::LoopbackListener() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no loopback listener");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackListener::~LoopbackListener() {
  stopping_ = true;
  thread_.join();
  close(fd_);
}

std::string LoopbackListener::address() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackListener::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string LoopbackListener::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void LoopbackListener::serve() {
  while (!stopping_) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string received;
    char chunk[4096];
    // The request line tells that someone came; what follows it soon, its
    // headers and body, tells what they brought. A silent client is given up on.
    for (int wait = 2000;; wait = 100) {
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, wait) <= 0) break;
      const ssize_t count = recv(client, chunk, sizeof chunk, 0);
      if (count <= 0) break;
      received.append(chunk, static_cast<std::size_t>(count));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(received.substr(0, received.find("\r\n")));
      received_ += received;
    }
    const std::string answer = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
    (void)send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(client);
  }
}

}  // namespace support
