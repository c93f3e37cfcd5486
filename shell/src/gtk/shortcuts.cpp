/*
 * Parses the shortcuts' key texts once and checks each key press in a window against the result.
 * add_shortcuts builds one heap object with the shortcuts, their parsed keys and the callback, and
 * the signal connection owns it. on_key walks the keys in the order given, and act carries out the
 * match or declines it.
 */
#include "shortcuts.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "../fatal.hpp"

namespace shell {
namespace {

// Points into the list of the same Shortcuts object, so that list must not grow or move once keys
// are parsed.
struct Key {
  guint keyval = 0;
  GdkModifierType held{};
  const Shortcut* shortcut = nullptr;
};

// "Ctrl+Shift+O" as a key and the modifiers it needs; none for a key GDK
// does not know.
std::optional<Key> parse(const Shortcut& shortcut) {
  std::string_view rest = shortcut.keys;
  Key key{0, GdkModifierType{}, &shortcut};
  // Prefixes are recognised in this order only. "Ctrl+Shift+O" leaves "O", but "Shift+Ctrl+O"
  // leaves "Ctrl+O", which names no key, so that shortcut is dropped.
  for (const auto& [prefix, mask] : {std::pair{std::string_view("Ctrl+"), GDK_CONTROL_MASK},
                                     std::pair{std::string_view("Shift+"), GDK_SHIFT_MASK},
                                     std::pair{std::string_view("Alt+"), GDK_ALT_MASK}}) {
    if (rest.starts_with(prefix)) {
      key.held = static_cast<GdkModifierType>(key.held | mask);
      rest.remove_prefix(prefix.size());
    }
  }
  // Lowered here and again in on_key, so Shift or Caps Lock does not spoil the match.
  key.keyval = gdk_keyval_to_lower(gdk_keyval_from_name(std::string(rest).c_str()));
  if (key.keyval == GDK_KEY_VoidSymbol || key.keyval == 0) return std::nullopt;
  return key;
}

struct Shortcuts {
  std::vector<Shortcut> list;
  std::vector<Key> keys;
  std::function<void(const std::string&)> tell;
};

// What the window does with the shortcut; false when the key is to go on.
bool act(GtkWindow* window, const Shortcut& shortcut, const Shortcuts& all) {
  switch (shortcut.action) {
    case Shortcut::Action::kTellPage:
      all.tell(shortcut.name);
      return true;
    case Shortcut::Action::kCloseWindow:
      gtk_window_close(window);
      return true;
    case Shortcut::Action::kToggleFullscreen:
      if (gtk_window_is_fullscreen(window)) gtk_window_unfullscreen(window);
      else gtk_window_fullscreen(window);
      return true;
    case Shortcut::Action::kLeaveFullscreen:
      // Declined outside full screen, so on_key tries later matches and otherwise lets the key
      // through.
      if (!gtk_window_is_fullscreen(window)) return false;
      gtk_window_unfullscreen(window);
      return true;
  }
  return false;
}

gboolean on_key(GtkEventControllerKey* controller, guint keyval, guint, GdkModifierType state, gpointer data) {
  const auto& all = *static_cast<const Shortcuts*>(data);
  auto* window = GTK_WINDOW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller)));
  const guint pressed = gdk_keyval_to_lower(keyval);
  bool taken = false;
  guard_callback([&] {
    for (const Key& key : all.keys) {
      // Extra modifiers do not prevent a match: Ctrl+Shift+O also satisfies "Ctrl+O". If both are
      // listed, the earlier one wins.
      if (key.keyval != pressed || (state & key.held) != key.held) continue;
      taken = act(window, *key.shortcut, all);
      if (taken) return;
    }
  });
  return taken;
}

}  // namespace

void add_shortcuts(GtkWindow* window, std::span<const Shortcut> shortcuts, std::function<void(const std::string&)> tell) {
  if (shortcuts.empty()) return;
  auto* all = new Shortcuts{{shortcuts.begin(), shortcuts.end()}, {}, std::move(tell)};
  for (const Shortcut& shortcut : all->list) {
    if (auto key = parse(shortcut)) all->keys.push_back(*key);
  }
  GtkEventController* keys = gtk_event_controller_key_new();
  // Ahead of the web view, which would hand the key to the page or a frame.
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  // The destroy notice frees the object when the handler goes away with its controller, which the
  // window owns.
  g_signal_connect_data(keys, "key-pressed", G_CALLBACK(on_key), all,
                        [](gpointer data, GClosure*) { delete static_cast<Shortcuts*>(data); }, GConnectFlags{});
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

}  // namespace shell
