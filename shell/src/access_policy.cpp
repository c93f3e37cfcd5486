/*
 * Turns the capabilities JSON into a list of grants, then answers whether a page in a given window
 * may run a shell operation. Parsing replaces the name of a permission set by its members, so the
 * later check compares single permissions only. Grants only add up: what no capability lists is
 * refused.
 */
#include "access_policy.hpp"

#include <map>

#include <nlohmann/json.hpp>

#include "glob.hpp"

namespace shell {
namespace {

using nlohmann::json;

const std::map<std::string, std::vector<std::string>, std::less<>>& catalogue() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> sets = {
      // Read-only queries, the harmless toggle and events.
      {"default",
       {"app.read", "window.read", "window.toggle-maximize", "event.listen", "event.unlisten", "event.emit",
        "path.file-url", "path.display-name"}},
  };
  return sets;
}

// The single names a capability may list; parse refuses a name found neither here nor among the
// sets, so a new permission must be entered here before a configuration can grant it by itself.
const std::set<std::string, std::less<>>& single_permissions() {
  static const std::set<std::string, std::less<>> names = {
      "app.read",         "window.read",      "window.toggle-maximize", "window.set-title",
      "window.set-focus", "window.show",      "window.hide",            "window.set-size",
      "window.set-position", "window.minimize", "window.close",         "window.create",
      "event.listen",     "event.unlisten",   "event.emit",             "path.file-url",
      "path.display-name",
  };
  return names;
}

}  // namespace

// The pointer leads into a static map and stays valid after the call; null means no set has that
// name.
const std::vector<std::string>* permission_set(std::string_view name) {
  auto found = catalogue().find(name);
  return found == catalogue().end() ? nullptr : &found->second;
}

Result<AccessPolicy> AccessPolicy::parse(std::string_view text) {
  try {
    AccessPolicy policy;
    const json root = json::parse(text);
    for (const json& entry : root.at("capabilities")) {
      Capability capability;
      capability.identifier = entry.at("identifier").get<std::string>();
      capability.windows = entry.at("windows").get<std::vector<std::string>>();
      // A capability without "origins" counts as local.
      if (entry.value("origins", "local") != "local") {
        return Error{"capability \"" + capability.identifier + "\": only local origins are supported"};
      }
      for (const std::string& name : entry.at("permissions").get<std::vector<std::string>>()) {
        if (const auto* set = permission_set(name)) {
          capability.permissions.insert(set->begin(), set->end());
        } else if (single_permissions().contains(name)) {
          capability.permissions.insert(name);
        } else {
          // One unknown name fails the whole parse, so a misspelt permission surfaces at start
          // instead of being silently left out.
          return Error{"capability \"" + capability.identifier + "\": unknown permission \"" + name + "\""};
        }
      }
      policy.capabilities_.push_back(std::move(capability));
    }
    return policy;
  } catch (const json::exception& error) {
    // Malformed text, a missing key and a value of the wrong type all arrive here as JSON
    // exceptions and become an ordinary error.
    return Error{std::string("invalid capabilities: ") + error.what()};
  }
}

bool AccessPolicy::allows(std::string_view permission, std::string_view window_label,
                          bool from_app_origin) const {
  if (!from_app_origin) return false;
  for (const Capability& capability : capabilities_) {
    // Permission and window must match within the same capability; a permission from one does not
    // combine with a window pattern from another.
    if (!capability.permissions.contains(std::string(permission))) continue;
    for (const std::string& pattern : capability.windows) {
      if (glob_match(pattern, window_label)) return true;
    }
  }
  return false;
}

}  // namespace shell
