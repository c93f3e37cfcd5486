/*
 * Keeps one set of event names per scope; a name may stand in both, and unlistening in one scope
 * leaves the other.
 */
#include "event_subscriptions.hpp"

namespace shell {

void EventSubscriptions::listen(std::string_view event, Scope scope) {
  (scope == Scope::kEverywhere ? everywhere_ : own_window_).emplace(event);
}

void EventSubscriptions::unlisten(std::string_view event, Scope scope) {
  auto& names = scope == Scope::kEverywhere ? everywhere_ : own_window_;
  if (auto found = names.find(event); found != names.end()) names.erase(found);
}

bool EventSubscriptions::wants(std::string_view event, std::string_view source, std::string_view self) const {
  if (everywhere_.contains(event)) return true;
  // An event raised for no window must not match an empty self.
  return !source.empty() && source == self && own_window_.contains(event);
}

}  // namespace shell
