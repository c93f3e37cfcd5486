#include "forwarding_client.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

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

// An instance that is alive answers as soon as it has read the whole
// message, before it acts on it; one that is stopped (suspended from a terminal,
// say) or hung never would, and every launch after it would hang too.
constexpr auto kAnswerLimit = std::chrono::seconds(10);

Handover receive_answer(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Handover::kUnanswered;
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? Handover::kUnanswered : Handover::kLost;
    char answer = 0;
    const ssize_t received = recv(fd, &answer, 1, 0);
    if (received < 0 && errno == EINTR) continue;
    return received == 1 ? Handover::kDelivered : Handover::kLost;
  }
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
  // Closing unanswered also tells the instance, should it wake up, that this
  // launch has gone its own way.
  const Handover result = send_all(fd, frame) ? receive_answer(fd) : Handover::kLost;
  close(fd);
  return result;
}

}  // namespace shell
