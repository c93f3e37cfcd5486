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
#include "shell/trace.hpp"

namespace shell {
namespace {

// A peer that has not sent a whole message by then is not going to.
constexpr guint kSilenceLimitSeconds = 10;
constexpr char kAnswer = 1;

// Each connection holds a descriptor, and up to a whole message, until it
// ends. A launcher needs one for a moment; past this many, later ones wait in
// the socket's queue until one ends.
constexpr std::size_t kMaxConnections = 32;

// Out of descriptors, a connection stays queued and the socket stays
// readable: asked again at once, the loop would spin. Each try after the
// pause costs one failed call.
constexpr guint kBackOffMilliseconds = 250;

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

bool is_out_of_resources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

struct ForwardingServer::Connection {
  ForwardingServer* server = nullptr;
  int fd = -1;
  std::string received;
  LaunchMessage launch;  // once read whole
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

ForwardingServer::ForwardingServer(int listening_socket, KeepRunning keep_running, BeforeAnswer before_answer,
                                   OnLaunch on_launch)
    : listening_socket_(listening_socket),
      keep_running_(std::move(keep_running)),
      before_answer_(std::move(before_answer)),
      on_launch_(std::move(on_launch)) {
  listen();
}

ForwardingServer::~ForwardingServer() {
  connections_.clear();
  if (watch_ != 0) g_source_remove(watch_);
  if (back_off_ != 0) g_source_remove(back_off_);
  close(listening_socket_);
}

void ForwardingServer::listen() {
  if (watch_ != 0 || back_off_ != 0 || connections_.size() >= kMaxConnections) return;
  watch_ = g_unix_fd_add(
      listening_socket_, G_IO_IN,
      [](int, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<ForwardingServer*>(data);
        guard_callback([&] { self->accept_pending(); });
        if (self->watch_ != 0) return G_SOURCE_CONTINUE;
        return G_SOURCE_REMOVE;
      },
      this);
}

void ForwardingServer::back_off() {
  back_off_ = g_timeout_add(
      kBackOffMilliseconds,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<ForwardingServer*>(data);
        self->back_off_ = 0;
        guard_callback([&] { self->listen(); });
        return G_SOURCE_REMOVE;
      },
      this);
}

// Stops listening by clearing watch_; the watch's callback then removes it.
void ForwardingServer::accept_pending() {
  while (connections_.size() < kMaxConnections) {
    const int fd = accept4(listening_socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (is_out_of_resources(errno)) {
        watch_ = 0;
        back_off();
      }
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
          Reading reading = Reading::kDone;
          guard_callback([&] { reading = self->server->read_from(*self); });
          if (reading == Reading::kMore) return G_SOURCE_CONTINUE;
          self->watch = 0;
          guard_callback([&] {
            if (reading == Reading::kWhole) {
              self->server->hand_on(self->fd);
            } else {
              self->server->drop(self->fd);
            }
          });
          return G_SOURCE_REMOVE;
        },
        raw);
    raw->timer = g_timeout_add_seconds(
        kSilenceLimitSeconds,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<Connection*>(data);
          self->timer = 0;
          guard_callback([&] { self->server->drop(self->fd); });
          return G_SOURCE_REMOVE;
        },
        raw);
    connections_.emplace(fd, std::move(connection));
    trace("connection accepted");
  }
  // Full: the rest wait in the socket's queue until a connection ends.
  watch_ = 0;
}

ForwardingServer::Reading ForwardingServer::read_from(Connection& connection) {
  char chunk[16 * 1024];
  while (true) {
    const ssize_t count = recv(connection.fd, chunk, sizeof(chunk), 0);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Reading::kMore : Reading::kDone;
    // Closed before a whole message: there is nobody left to answer.
    if (count == 0) return Reading::kDone;
    connection.received.append(chunk, static_cast<std::size_t>(count));

    FrameReading reading = read_launch_frame(connection.received);
    if (reading.status == FrameStatus::kIncomplete) continue;
    if (reading.status == FrameStatus::kRejected) {
      (void)send(connection.fd, &kAnswer, 1, MSG_NOSIGNAL);
      return Reading::kDone;
    }
    connection.launch = std::move(reading.message);
    return Reading::kWhole;
  }
}

void ForwardingServer::hand_on(int fd) {
  Connection& connection = *connections_.at(fd);
  // The handler may run a loop of its own; the timer must not end this
  // connection under it.
  g_source_remove(connection.timer);
  connection.timer = 0;
  // From here on the launch is the instance's to show: closing the last
  // window must not end the instance before the launch has its own.
  std::shared_ptr<void> pending = keep_running_();
  trace("launch taken");
  before_answer_([this, fd, pending] { answer(fd, pending); });
}

void ForwardingServer::answer(int fd, std::shared_ptr<void> pending) {
  auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  // A launcher that has closed its end gave up waiting and shows its
  // document itself; opening it here too would show it twice. One that
  // waits is answered first, so that it ends while its window is made.
  const bool take = !peer_has_gone(fd);
  (void)send(fd, &kAnswer, 1, MSG_NOSIGNAL);
  LaunchMessage launch = std::move(found->second->launch);
  drop(fd);
  if (take) on_launch_(std::move(launch), std::move(pending));
}

void ForwardingServer::drop(int fd) {
  if (connections_.erase(fd) != 0) trace("connection ended");
  listen();
}

}  // namespace shell
