#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "web_window.hpp"

namespace shell {

// The open windows, by their labels; it owns them. UI thread only.
class WindowRegistry {
 public:
  bool empty() const { return windows_.empty(); }
  std::size_t size() const { return windows_.size(); }
  bool contains(std::string_view label) const { return windows_.contains(label); }
  WebWindow* find(std::string_view label) const;
  // The window that holds `view`, or null.
  WebWindow* of_view(const WebKitWebView* view) const;
  WebWindow& add(std::unique_ptr<WebWindow> window);
  void remove(std::string_view label);
  // The window of `from`, labelled `to`, which no other window has.
  void relabel(std::string_view from, std::string to);

  template <class Visit>
  void each(Visit&& visit) const {
    for (const auto& [label, window] : windows_) visit(*window);
  }

 private:
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
};

}  // namespace shell
