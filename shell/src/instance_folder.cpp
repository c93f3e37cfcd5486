/*
 * Settles on one folder and checks it before its path is returned. An absolute runtime folder is
 * final: if it fails the check, that is the answer, and the temp folder is not tried instead. Only
 * without one is a folder made under the temp folder.
 */
#include "instance_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <glib.h>

namespace shell {
namespace {

Result<void> check_private_folder(const std::string& path) {
  struct stat info {};
  // lstat does not follow a link, so a link to a folder fails the next test.
  if (lstat(path.c_str(), &info) != 0) return Error{path + ": " + std::strerror(errno)};
  if (!S_ISDIR(info.st_mode)) return Error{path + " is not a folder"};
  if (info.st_uid != getuid()) return Error{path + " belongs to another user"};
  // One group or other bit is enough to refuse: 0700 passes, 0750 does not.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return Error{path + " is open to other users"};
  return {};
}

// A slash would lead the path into another folder, and a NUL would cut it short in the system
// call.
bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

Result<std::string> instance_folder(std::string_view identifier) {
  if (!is_plain_name(identifier)) return Error{"the identifier \"" + std::string(identifier) + "\" is no file name"};

  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string folder = runtime;
    if (auto checked = check_private_folder(folder); !checked) return checked.error();
    return folder;
  }

  // Another user may have made this name first in the shared temp folder:
  // mkdir leaves theirs alone, and the check below refuses it.
  std::string folder = std::string(g_get_tmp_dir()) + "/" + std::string(identifier) + "-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Error{folder + ": " + std::strerror(errno)};
  if (auto checked = check_private_folder(folder); !checked) return checked.error();
  return folder;
}

}  // namespace shell
