#include "forwarding_client.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "unix_socket.hpp"

namespace shell {
namespace {

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool receive_answer(int fd) {
  char answer = 0;
  ssize_t received = 0;
  do {
    received = recv(fd, &answer, 1, 0);
  } while (received < 0 && errno == EINTR);
  return received == 1;
}

}  // namespace

Handover hand_over_launch(const std::string& socket_path, std::string_view frame) {
  auto address = unix_address(socket_path);
  if (!address) return Handover::kUnreachable;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Handover::kUnreachable;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0) {
    close(fd);
    return Handover::kUnreachable;
  }
  // No time limit: the instance answers once the program's handler returns,
  // and a busy instance is still the one to open the document.
  const bool delivered = send_all(fd, frame) && receive_answer(fd);
  close(fd);
  return delivered ? Handover::kDelivered : Handover::kLost;
}

}  // namespace shell
