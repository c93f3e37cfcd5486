/*
 * Takes the lock with flock on a file that is made when missing, and closes the descriptor again
 * only when the lock was not got.
 */
#include "instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {

Result<LockState> try_instance_lock(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Error{path + ": " + std::strerror(errno)};
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return LockState::kTaken;  // the descriptor is kept open on purpose
  // Saved first, since close may change errno.
  const int error = errno;
  close(fd);
  if (error == EWOULDBLOCK) return LockState::kHeldElsewhere;
  return Error{path + ": " + std::strerror(error)};
}

}  // namespace shell
