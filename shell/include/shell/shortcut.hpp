#pragma once

#include <string>

namespace shell {

// A key that a window takes before its page or anything inside the page
// does, the frames of an embedded document's viewer included, so that it
// works wherever the keyboard is. Only a key pressed by the user reaches it.
struct Shortcut {
  enum class Action {
    kTellPage,         // the event "shortcut" to the window's page, with {"name": name}
    kCloseWindow,
    kToggleFullscreen,
    kLeaveFullscreen,  // taken only while the window is fullscreen; otherwise the key goes on
  };

  // Modifiers ("Ctrl+", "Shift+", "Alt+") and one key by its name ("O",
  // "F1", "Escape"), as in "Ctrl+O". The named modifiers must be held; any
  // other is not looked at, and letters match in either case.
  std::string keys;
  Action action = Action::kTellPage;
  std::string name;
};

// The event a window's page is told of its shortcuts by.
inline constexpr const char* kShortcutEvent = "shortcut";

}  // namespace shell
