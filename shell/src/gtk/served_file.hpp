#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../file_request.hpp"
#include "../file_scope.hpp"

namespace shell {

// An open file descriptor, closed with its holder unless handed on, off the
// UI thread.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// What the file system makes of a request for a local file.
struct ServedFile {
  int refusal = 0;  // the status it is refused with; 0: it is served
  const char* reason = "";
  Descriptor file;  // open for reading, when served
  std::uint64_t size = 0;
  std::string type;  // what it is served as
};

// Finds the file at `asked` for a window granted `grant`, within `scope`, as
// answer_file_request decides it, and opens it; it is served as one of
// `types`. The file system may take as long as it likes to answer, so this
// runs off the UI thread. Any thread.
ServedFile find_served_file(const std::string& asked, const std::optional<FileGrant>& grant, bool unchecked,
                            const FileScope& scope, const std::vector<std::string>& types);

}  // namespace shell
