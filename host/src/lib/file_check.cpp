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

shell::Error not_found(const std::string& path) {
  return {"Dosya bulunamadı: " + path};
}

shell::Error not_pdf() {
  return {"Bu dosya geçerli bir PDF değil."};
}

}  // namespace

CommandResult check_file(const std::string& path) {
  // A NUL would cut the path short and name another file.
  if (path.find('\0') != std::string::npos) return not_found(path);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A folder on the way that is closed to us hides a file that may well be there.
    if (errno == EACCES) return shell::Error{"Dosya açılamadı: " + describe_os_error(errno)};
    return not_found(path);
  }
  if (S_ISDIR(info.st_mode)) return not_found(path);
  // The viewer is served regular files only. A FIFO, socket or device named
  // like a PDF is not even opened: opening one can wait, or set it going.
  if (!S_ISREG(info.st_mode)) return not_pdf();
  // O_NONBLOCK: a name swapped for a FIFO since the stat still answers at once.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return shell::Error{"Dosya açılamadı: " + describe_os_error(errno)};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return not_pdf();

  char head[sizeof kSignature] = {};
  ssize_t count;
  do {
    count = read(file.get(), head, sizeof head);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return shell::Error{"Dosya okunamadı: " + describe_os_error(errno)};
  if (count < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kSignature, sizeof head) != 0) return not_pdf();
  return nlohmann::json();
}

}  // namespace host
