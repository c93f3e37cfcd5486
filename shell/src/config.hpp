#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/result.hpp"

namespace shell {

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct PackageInfo {
  std::string name;
  Version version;
  std::string version_text;
  std::string authors;
  std::string description;
  std::string package_name;
};

// Which local files a page may load through file URLs.
struct FileScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool admits(std::string_view path) const;
};

struct Config {
  std::string identifier;
  PackageInfo package;
  bool script_api = true;
  std::optional<std::string> content_security_policy;
  std::vector<std::pair<std::string, std::string>> extra_headers;
  FileScope file_scope;
};

Result<Config> parse_config(std::string_view json);

}  // namespace shell
