#pragma once

#include <mutex>
#include <map>
#include <string>
#include <thread>

#include "paths.hpp"

namespace support {

// A file system of the tests' own, mounted on a fresh folder, that stops
// answering as a network mount does when its server has gone. Two files:
// every look-up of "lookup.pdf" waits, and so does every opening of
// "open.pdf", which is found as a regular file of 100 bytes. Each waits until
// the test lets it go; then the look-up finds nothing and the opening fails
// with EIO. A process killed while it waits is let go at once.
class HungMount {
 public:
  HungMount();
  HungMount(const HungMount&) = delete;
  HungMount& operator=(const HungMount&) = delete;
  // Lets go of everything and unmounts.
  ~HungMount();

  // Whether the system let the test mount it: /dev/fuse must be usable and
  // the test allowed to mount.
  bool mounted() const { return fuse_ >= 0; }
  const std::string& why_not() const { return why_not_; }
  std::string path(const std::string& name) const { return folder_.path() + "/" + name; }

  // How many requests wait now.
  std::size_t waiting();
  // Answers those that wait now; later ones wait again.
  void release();

 private:
  void serve();
  void reply(std::uint64_t unique, int error, const void* body = nullptr, std::size_t size = 0);

  TempDir folder_;
  std::string why_not_;
  int fuse_ = -1;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::map<std::uint64_t, int> waiting_;  // the requests held, by id, and the error each gets
  std::thread server_;
};

}  // namespace support
