#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// A grant of permissions to the pages of matching windows.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;  // label globs
  std::set<std::string> permissions;  // permission sets expanded
};

// Decides which shell operations a page may run. The program's own commands
// are not its concern: they are open to every page of the application.
class AccessPolicy {
 public:
  static Result<AccessPolicy> parse(std::string_view json);

  // `from_app_origin` tells whether the calling page is the application's own.
  bool allows(std::string_view permission, std::string_view window_label, bool from_app_origin) const;

 private:
  std::vector<Capability> capabilities_;
};

// The permission sets of the shell's catalogue, by name.
const std::vector<std::string>* permission_set(std::string_view name);

}  // namespace shell
