#include "file_scope.hpp"

#include <algorithm>
#include <cstdlib>

#include "glob.hpp"

namespace shell {

bool FileScope::admits(std::string_view path) const {
  auto matches = [path](const std::string& pattern) { return glob_match(pattern, path); };
  return std::any_of(allow.begin(), allow.end(), matches) && std::none_of(deny.begin(), deny.end(), matches);
}

FileScope::Decision FileScope::resolve(const std::string& path) const {
  // A relative path would depend on the folder the program happens to run in.
  if (path.empty() || path.front() != '/') return {Refusal::kNotAbsolute, {}};
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {Refusal::kMissing, {}};
  std::string canonical = resolved;
  std::free(resolved);
  if (!admits(canonical)) return {Refusal::kOutside, {}};
  return {Refusal::kNone, std::move(canonical)};
}

}  // namespace shell
