/*
 * Opens the socket that takes later launches. The address is built first, so a path that is too
 * long fails before anything is removed; then the old socket goes, since bind() refuses a path
 * that exists. The descriptor returned is the caller's to close.
 */
#include "unix_socket.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>

namespace shell {
namespace {

Error failed(const std::string& path, const char* what) {
  return Error{path + ": " + what + ": " + std::strerror(errno)};
}

}  // namespace

Result<sockaddr_un> unix_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The closing null must fit too: with Linux's 108-byte sun_path, 107 characters pass and 108 are
  // refused.
  if (path.size() >= sizeof(address.sun_path)) return Error{path + ": the path is too long for a socket"};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}


Result<int> listen_for_launches(const std::string& path) {
  auto address = unix_address(path);
  if (!address) return address.error();
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return failed(path, "cannot remove the old socket");
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failed(path, "socket");
  Result<void> ready;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address.value()), sizeof(sockaddr_un)) != 0) {
    ready = failed(path, "bind");
  } else if (chmod(path.c_str(), 0600) != 0) {
    // The folder already keeps others out; this only narrows it further.
    ready = failed(path, "chmod");
  } else if (listen(fd, SOMAXCONN) != 0) {
    ready = failed(path, "listen");
  }
  // By now failed() has put errno into its text, so close() cannot change the reason reported.
  if (!ready) {
    close(fd);
    return ready.error();
  }
  return fd;
}

}  // namespace shell
