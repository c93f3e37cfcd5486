#pragma once

#include <mutex>
#include <map>
#include <string>
#include <thread>

#include "paths.hpp"

namespace support {

// A file system of the tests' own, mounted on a fresh folder, that stops
// answering as a network mount does when its server has gone. Four files:
// every look-up of "lookup.pdf" waits, and so does every opening of
// "open.pdf", which is found as a regular file of 100 bytes; "late.pdf", a
// file of 100 bytes that begin as a PDF's do, answers as any file does until
// it has been opened once, and from then on every look-up and opening of it
// waits; "flush.pdf", the same 100 bytes, is found, opened and read as any
// file is, but every closing of it waits. Each waits until the test lets it
// go; then a look-up finds nothing, an opening fails with EIO and a closing
// succeeds. A process killed while it waits is let go at once.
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
  // Has the kernel forget what it found of `name` in the root folder, so
  // that the next path that names it is looked up here again.
  void forget_entry(const std::string& name);
  void lookup(std::uint64_t unique, const std::string& name);
  void open_file(std::uint64_t unique, std::uint64_t node);
  void flush(std::uint64_t unique, std::uint64_t node);

  TempDir folder_;
  std::string why_not_;
  int fuse_ = -1;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::map<std::uint64_t, int> waiting_;  // the requests held, by id, and the error each gets
  bool late_opened_ = false;              // the server's thread only
  std::thread server_;
};

}  // namespace support
