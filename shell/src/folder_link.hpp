#pragma once

#include <string>

#include "shell/result.hpp"

namespace shell {

// The engine takes the path of a file it writes as UTF-8 text and writes to
// those very bytes, so it cannot name a file in a folder whose name is not
// UTF-8. Such a folder is reached through a link of its own, in a private
// folder of the user's runtime folder, for as long as this lives.
class FolderLink {
 public:
  // Gives the way to `path` that the engine can name: `path` itself when it
  // is UTF-8 already (its name must be), or the same file through a link to
  // its folder.
  static Result<FolderLink> to_reach(const std::string& path);

  FolderLink(FolderLink&& other) noexcept;
  FolderLink& operator=(FolderLink&&) = delete;
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;
  // Removes the link and its private folder, if there are any.
  ~FolderLink();

  const std::string& path() const { return path_; }

 private:
  FolderLink(std::string path, std::string private_folder)
      : path_(std::move(path)), private_folder_(std::move(private_folder)) {}

  std::string path_;
  std::string private_folder_;  // empty: no link was needed, or moved from
};

}  // namespace shell
