/*
 * Turns a request for a local file into an open descriptor with size and type, or into the HTTP
 * status that refuses it. answer_file_request decides, calling back into the scope to resolve the
 * path, and only a path it serves is opened. Descriptor owns the open file and leaves closing it
 * to close_off_ui_thread.
 */
#include "served_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gio/gio.h>

#include "off_thread.hpp"

namespace shell {
namespace {

ServedFile refused(int status, const char* reason) {
  ServedFile served;
  served.refusal = status;
  served.reason = reason;
  return served;
}

// Guesses from the name alone, as no content is passed; empty when there is no MIME type.
std::string guessed_type(const std::string& path) {
  g_autofree gchar* content_type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  g_autofree gchar* mime = g_content_type_get_mime_type(content_type);
  return mime != nullptr ? mime : "";
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) close_off_ui_thread(fd_);
    fd_ = other.release();
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) close_off_ui_thread(fd_);
}

ServedFile find_served_file(const std::string& asked, const std::optional<FileGrant>& grant, bool unchecked,
                            const FileScope& scope, const std::vector<std::string>& types) {
  FileScope::Decision scoped;
  auto resolve = [&](const std::string& path) { return scoped = scope.resolve(path); };
  switch (answer_file_request(asked, grant, unchecked, resolve)) {
    case FileAnswer::kServe:
      break;
    case FileAnswer::kBadRequest:
      return refused(400, "Bad Request");
    case FileAnswer::kNotFound:
      return refused(404, "Not Found");
    case FileAnswer::kForbidden:
      return refused(403, "Forbidden");
  }
  // O_NONBLOCK: a FIFO named like a document must not hold a thread for good.
  Descriptor file(open(scoped.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return refused(403, "Forbidden");
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer holds for the very file that is served.
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return refused(404, "Not Found");
  ServedFile served;
  served.file = std::move(file);
  served.size = static_cast<std::uint64_t>(info.st_size);
  served.type = served_content_type(guessed_type(scoped.path), types);
  return served;
}

}  // namespace shell
