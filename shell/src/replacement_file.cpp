/*
 * Makes a temporary file beside the target and later renames it onto the target. While temporary_
 * is not empty, this object has to remove that file; moving the object or putting the file in
 * place empties it, so the duty has one holder at most.
 */
#include "replacement_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <glib.h>

#include "shell/process.hpp"

namespace shell {
namespace {

Error os_failure(int code) {
  return Error{describe_os_error(code), code};
}

}  // namespace

Result<ReplacementFile> ReplacementFile::beside(const std::string& target) {
  g_autofree gchar* folder = g_path_get_dirname(target.c_str());
  g_autofree gchar* name = g_path_get_basename(target.c_str());
  // UTF-8 whatever the target's own name: the engine must be able to name
  // the file it writes (see folder_link.hpp).
  std::string pattern = std::string(folder) + "/." + to_valid_utf8(name) + ".XXXXXX";
  // mkostemp writes the name it chose over the X's in pattern.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return os_failure(errno);
  close(fd);
  return ReplacementFile(target, std::move(pattern));
}

// A moved-from string need not be empty; exchange makes it so, or the other's destructor would
// remove the file.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

ReplacementFile::~ReplacementFile() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

Result<void> ReplacementFile::put_in_place() {
  if (temporary_.empty()) return Error{"the file was put in place already"};
  // Emptied before the rename, so the destructor has nothing to do however it ends.
  const std::string temporary = std::exchange(temporary_, {});
  if (std::rename(temporary.c_str(), target_.c_str()) == 0) return {};
  const int code = errno;
  unlink(temporary.c_str());
  return os_failure(code);
}

}  // namespace shell
