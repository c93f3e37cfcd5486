#include "forwarding_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <glib-unix.h>
#include <glib.h>

#include "../fatal.hpp"
#include "../unix_socket.hpp"

namespace shell {
namespace {

// A peer that has not sent a whole message by then is not going to.
constexpr guint kSilenceLimitSeconds = 10;
constexpr char kAnswer = 1;

bool is_own_user(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
         peer.uid == getuid();
}

// A peer that closed its socket has hung up both ways; one that only stopped
// sending may still wait for its answer.
bool peer_has_gone(int fd) {
  pollfd state{fd, POLLOUT, 0};
  return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace

struct ForwardingServer::Connection {
  ForwardingServer* server = nullptr;
  int fd = -1;
  std::string received;
  guint watch = 0;
  guint timer = 0;

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(ForwardingServer* owner, int socket) : server(owner), fd(socket) {}
  ~Connection() {
    if (watch != 0) g_source_remove(watch);
    if (timer != 0) g_source_remove(timer);
    close(fd);
  }
};

ForwardingServer::ForwardingServer(int listening_socket, OnLaunch on_launch)
    : listening_socket_(listening_socket), on_launch_(std::move(on_launch)) {
  watch_ = g_unix_fd_add(
      listening_socket_, G_IO_IN,
      [](int, GIOCondition, gpointer self) -> gboolean {
        guard_callback([&] { static_cast<ForwardingServer*>(self)->accept_pending(); });
        return G_SOURCE_CONTINUE;
      },
      this);
}

ForwardingServer::~ForwardingServer() {
  connections_.clear();
  g_source_remove(watch_);
  close(listening_socket_);
}

void ForwardingServer::accept_pending() {
  while (true) {
    const int fd = accept4(listening_socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // The credentials are the peer's at connect(): another user's process is
    // turned away before a byte of it is read.
    if (!is_own_user(fd)) {
      close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>(this, fd);
    Connection* raw = connection.get();
    raw->watch = g_unix_fd_add(
        fd, G_IO_IN,
        [](int, GIOCondition, gpointer data) -> gboolean {
          auto* self = static_cast<Connection*>(data);
          bool keep = false;
          guard_callback([&] { keep = self->server->read_from(*self); });
          if (keep) return G_SOURCE_CONTINUE;
          self->watch = 0;
          self->server->drop(*self);
          return G_SOURCE_REMOVE;
        },
        raw);
    raw->timer = g_timeout_add_seconds(
        kSilenceLimitSeconds,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<Connection*>(data);
          self->timer = 0;
          self->server->drop(*self);
          return G_SOURCE_REMOVE;
        },
        raw);
    connections_.emplace(fd, std::move(connection));
  }
}

bool ForwardingServer::read_from(Connection& connection) {
  char chunk[16 * 1024];
  while (true) {
    const ssize_t count = recv(connection.fd, chunk, sizeof(chunk), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    // Closed before a whole message: there is nobody left to answer.
    if (count == 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(count));

    FrameReading reading = read_launch_frame(connection.received);
    if (reading.status == FrameStatus::kIncomplete) continue;
    // The handler may run a loop of its own; the timer must not end this
    // connection under it.
    g_source_remove(connection.timer);
    connection.timer = 0;
    // A launcher that has closed its end gave up waiting and shows its
    // document itself; opening it here too would show it twice. One that
    // waits is answered first, so that it ends while its window is made.
    const bool take = reading.status == FrameStatus::kComplete && !peer_has_gone(connection.fd);
    (void)send(connection.fd, &kAnswer, 1, MSG_NOSIGNAL);
    if (take) on_launch_(std::move(reading.message));
    return false;
  }
}

void ForwardingServer::drop(Connection& connection) {
  connections_.erase(connection.fd);
}

}  // namespace shell
