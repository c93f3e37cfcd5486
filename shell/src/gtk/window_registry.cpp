#include "window_registry.hpp"

namespace shell {

WebWindow* WindowRegistry::find(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

WebWindow* WindowRegistry::of_view(const WebKitWebView* view) const {
  for (const auto& [label, window] : windows_) {
    if (window->view() == view) return window.get();
  }
  return nullptr;
}

WebWindow& WindowRegistry::add(std::unique_ptr<WebWindow> window) {
  // Reference and label are taken before the move, which leaves `window` empty.
  WebWindow& added = *window;
  const std::string label = added.label();
  windows_.emplace(label, std::move(window));
  return added;
}

void WindowRegistry::remove(std::string_view label) {
  // An unknown label is ignored; erasing an entry destroys its window.
  if (auto found = windows_.find(label); found != windows_.end()) windows_.erase(found);
}

void WindowRegistry::relabel(std::string_view from, std::string to) {
  auto found = windows_.find(from);
  if (found == windows_.end() || windows_.contains(to)) return;
  auto node = windows_.extract(found);
  node.mapped()->relabel(to);
  node.key() = std::move(to);
  windows_.insert(std::move(node));
}

}  // namespace shell
