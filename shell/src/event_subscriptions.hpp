#pragma once

#include <set>
#include <string>
#include <string_view>

namespace shell {

// The events one page listens for. A page may listen to an event wherever it
// is raised, or only when it is raised for its own window: the drag events of
// a window concern the page in that window alone.
class EventSubscriptions {
 public:
  enum class Scope { kEverywhere, kOwnWindow };

  void listen(std::string_view event, Scope scope);
  void unlisten(std::string_view event, Scope scope);

  // Whether an event raised for window `source` (empty: for none) reaches the
  // page of window `self`.
  bool wants(std::string_view event, std::string_view source, std::string_view self) const;

 private:
  std::set<std::string, std::less<>> everywhere_;
  std::set<std::string, std::less<>> own_window_;
};

}  // namespace shell
