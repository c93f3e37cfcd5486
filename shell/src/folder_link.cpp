/*
 * Gives a path that is not UTF-8 a detour: a fresh private folder holds one symlink to the file's
 * folder, and the path handed out runs through it. The object owns both until its destructor, and
 * a move passes that ownership on.
 */
#include "folder_link.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <glib.h>

#include "shell/process.hpp"

namespace shell {
namespace {

constexpr const char* kLinkName = "folder";

bool is_utf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace

Result<FolderLink> FolderLink::to_reach(const std::string& path) {
  if (is_utf8(path)) return FolderLink(path, {});
  g_autofree gchar* base = g_path_get_basename(path.c_str());
  const std::string name = base;
  if (!is_utf8(name)) return Error{"the file's own name is not UTF-8"};
  std::string private_folder = std::string(g_get_user_runtime_dir()) + "/link-XXXXXX";
  if (!is_utf8(private_folder)) return Error{"the runtime folder's name is not UTF-8"};
  // Fills in the X's in place, so private_folder names the real folder from here on.
  if (mkdtemp(private_folder.data()) == nullptr) return Error{describe_os_error(errno), errno};
  const std::string link = private_folder + "/" + kLinkName;
  g_autofree gchar* folder = g_path_get_dirname(path.c_str());
  if (symlink(folder, link.c_str()) != 0) {
    // Saved first, since rmdir may overwrite errno.
    const int code = errno;
    rmdir(private_folder.c_str());
    return Error{describe_os_error(code), code};
  }
  return FolderLink(link + "/" + name, std::move(private_folder));
}

// Emptying the source's folder explicitly keeps its destructor from removing the link.
FolderLink::FolderLink(FolderLink&& other) noexcept
    : path_(std::move(other.path_)), private_folder_(std::exchange(other.private_folder_, {})) {}

FolderLink::~FolderLink() {
  if (private_folder_.empty()) return;
  // The link goes first, as rmdir removes only an empty folder.
  unlink((private_folder_ + "/" + kLinkName).c_str());
  rmdir(private_folder_.c_str());
}

}  // namespace shell
