#include "file_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "os_error.hpp"
#include "shell/path_text.hpp"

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

shell::Error not_found(const std::string& text) {
  return {"Dosya bulunamadı: " + shell::display_path(text)};
}

shell::Error not_pdf() {
  return {"Bu dosya geçerli bir PDF değil."};
}

}  // namespace

std::string unreadable_pdf_text() {
  return "Bu PDF açılamadı: dosya bozuk ya da eksik.";
}

std::string unguarded_viewer_text() {
  return "Belge gösterilmedi, çünkü görüntüleyicinin koruması kurulamadı.";
}

CommandResult check_file(const std::string& text) {
  // A NUL would cut the path short and name another file.
  const std::optional<std::string> named = shell::path_of_text(text);
  if (!named) return not_found(text);
  const std::string& path = *named;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // A folder on the way that is closed to us hides a file that may well be there.
    if (errno == EACCES) return shell::Error{"Dosya açılamadı: " + describe_os_error(errno)};
    return not_found(text);
  }
  if (S_ISDIR(info.st_mode)) return not_found(text);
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
