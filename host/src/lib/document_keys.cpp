/*
 * Builds the shortcut table afresh on each call; page keys carry the word sent, window keys an
 * empty one.
 */
#include "document_keys.hpp"

namespace host {

std::vector<shell::Shortcut> document_keys() {
  using Action = shell::Shortcut::Action;
  return {
      {"Ctrl+O", Action::kTellPage, "open"},
      {"F1", Action::kTellPage, "about"},
      {"Ctrl+W", Action::kCloseWindow, ""},
      {"F11", Action::kToggleFullscreen, ""},
      {"Escape", Action::kLeaveFullscreen, ""},
  };
}

}  // namespace host
