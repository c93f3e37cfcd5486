#include "file_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os_error.hpp"

namespace host {
namespace {

constexpr char kSignature[5] = {'%', 'P', 'D', 'F', '-'};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

CommandResult check_file(const std::string& path) {
  // A NUL would cut the path short and name another file.
  struct stat info {};
  if (path.find('\0') != std::string::npos || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return shell::Error{"Dosya bulunamadı: " + path};
  }
  // O_NONBLOCK: a FIFO or a device named like a PDF answers at once.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return shell::Error{"Dosya açılamadı: " + describe_os_error(errno)};

  char head[sizeof kSignature] = {};
  ssize_t count;
  do {
    count = read(file.get(), head, sizeof head);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return shell::Error{"Dosya okunamadı: " + describe_os_error(errno)};
  if (count < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kSignature, sizeof head) != 0) {
    return shell::Error{"Bu dosya geçerli bir PDF değil."};
  }
  return nlohmann::json();
}

}  // namespace host
