/*
 * Turns a path into a Unix socket address, or an error when it does not fit.
 */
#include "unix_socket.hpp"

#include <sys/socket.h>

#include <cstring>

namespace shell {

Result<sockaddr_un> unix_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero needs room too: a 108-byte sun_path takes at most 107 characters.
  if (path.size() >= sizeof(address.sun_path)) return Error{path + ": the path is too long for a socket"};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace shell
