/*
 * Turns GTK's drag signals for files over a window into drag events with JSON payloads. The four
 * handlers share one state, which holds the callback and whether a drop has happened. Enter clears
 * that flag, a drop sets it, and a leave that comes while it is set raises nothing.
 */
#include "drop_target.hpp"

#include <memory>

#include "../fatal.hpp"
#include "local_path.hpp"

namespace shell {
namespace {

struct DropState {
  RaiseDragEvent raise;
  bool dropped = false;  // a drop ends the drag: no leave follows it
};

// The library reads braces around pairs led by a string as an object: position(3, 4) gives
// {"position": {"x": 3, "y": 4}}.
nlohmann::json position(double x, double y) {
  return {{"position", {{"x", x}, {"y", y}}}};
}

nlohmann::json dropped_paths(const GValue* value) {
  nlohmann::json paths = nlohmann::json::array();
  auto* files = G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST) ? static_cast<GdkFileList*>(g_value_get_boxed(value)) : nullptr;
  if (files == nullptr) return paths;
  GSList* list = gdk_file_list_get_files(files);
  for (GSList* item = list; item != nullptr; item = item->next) {
    // One local and one remote file give one path; remote files alone give an empty array, and the
    // drop is still raised.
    if (auto path = local_path_of(G_FILE(item->data))) paths.push_back(*path);
  }
  // Frees the list's nodes only: the files belong to the boxed value.
  g_slist_free(list);
  return paths;
}

GdkDragAction on_enter(GtkDropTarget*, double x, double y, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  guard_callback([&] {
    state->dropped = false;
    state->raise(kDragEnter, position(x, y));
  });
  return GDK_ACTION_COPY;
}

GdkDragAction on_motion(GtkDropTarget*, double x, double y, gpointer data) {
  guard_callback([&] { static_cast<DropState*>(data)->raise(kDragOver, position(x, y)); });
  return GDK_ACTION_COPY;
}

void on_leave(GtkDropTarget*, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  guard_callback([&] {
    if (!state->dropped) state->raise(kDragLeave, nlohmann::json::object());
  });
}

gboolean on_drop(GtkDropTarget*, const GValue* value, double x, double y, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  guard_callback([&] {
    // Set before the event is raised, so that a leave arriving meanwhile stays silent.
    state->dropped = true;
    nlohmann::json payload = position(x, y);
    payload["paths"] = dropped_paths(value);
    state->raise(kDragDrop, payload);
  });
  return TRUE;
}

}  // namespace

void add_file_drop_target(GtkWindow* window, RaiseDragEvent raise) {
  GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
  // The capture phase puts it ahead of the web view, which would otherwise
  // take the drop and open the file in place of the page.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
  auto* state = new DropState{std::move(raise)};
  g_signal_connect(target, "enter", G_CALLBACK(on_enter), state);
  g_signal_connect(target, "motion", G_CALLBACK(on_motion), state);
  g_signal_connect(target, "leave", G_CALLBACK(on_leave), state);
  g_signal_connect(target, "drop", G_CALLBACK(on_drop), state);
  // The target owns the state its handlers point to, and the window takes over the target below,
  // so the state lasts as long as they can run.
  g_object_set_data_full(G_OBJECT(target), "shell-drop-state", state,
                         [](gpointer data) { delete static_cast<DropState*>(data); });
  gtk_widget_add_controller(GTK_WIDGET(window), GTK_EVENT_CONTROLLER(target));
}

}  // namespace shell
