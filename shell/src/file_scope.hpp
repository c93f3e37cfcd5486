#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Which local files a page may load through file URLs.
struct FileScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;

  // Whether `path`, taken as written, matches an allowed pattern and no denied one.
  bool admits(std::string_view path) const;

  enum class Refusal { kNone, kNotAbsolute, kMissing, kOutside };
  struct Decision {
    Refusal refusal = Refusal::kNone;
    std::string path;  // the canonical path to open, when admitted
  };

  // Decides on the file that `path` names in the end: "..", "." and links are
  // resolved first, so that none of them can lead outside the allowed places.
  Decision resolve(const std::string& path) const;
};

}  // namespace shell
