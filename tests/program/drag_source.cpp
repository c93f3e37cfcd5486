// A window that offers the files named on its command line for dragging, as
// a file manager does. The tests move it aside and drag from it with the
// mouse. It tells each step of a drag on a line of its own: "drag begun",
// "drag accepted" whenever a target has come to take the drop, and "drag
// ended" once the drag is over on its side.
//   drag_source <file>...
#include <gtk/gtk.h>

#include <cstdio>

namespace {

GdkContentProvider* on_prepare(GtkDragSource*, double, double, gpointer files) {
  return gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, static_cast<GdkFileList*>(files));
}

void tell(const char* step) {
  std::printf("%s\n", step);
  std::fflush(stdout);
}

// The action a target's answer names: none until a target takes the drop.
void on_selected_action(GdkDrag* drag, GParamSpec*, gpointer) {
  if (gdk_drag_get_selected_action(drag) != 0) tell("drag accepted");
}

void on_drag_begin(GtkDragSource*, GdkDrag* drag, gpointer) {
  tell("drag begun");
  g_signal_connect(drag, "notify::selected-action", G_CALLBACK(on_selected_action), nullptr);
}

void on_drag_end(GtkDragSource*, GdkDrag*, gboolean, gpointer) {
  tell("drag ended");
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init();
  GSList* list = nullptr;
  for (int i = argc - 1; i >= 1; --i) list = g_slist_prepend(list, g_file_new_for_path(argv[i]));
  GdkFileList* files = gdk_file_list_new_from_list(list);

  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Sürükleme kaynağı");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  GtkWidget* area = gtk_label_new("dosyalar");
  gtk_window_set_child(GTK_WINDOW(window), area);
  GtkDragSource* source = gtk_drag_source_new();
  gtk_drag_source_set_actions(source, GDK_ACTION_COPY);
  g_signal_connect(source, "prepare", G_CALLBACK(on_prepare), files);
  g_signal_connect(source, "drag-begin", G_CALLBACK(on_drag_begin), nullptr);
  g_signal_connect(source, "drag-end", G_CALLBACK(on_drag_end), nullptr);
  gtk_widget_add_controller(area, GTK_EVENT_CONTROLLER(source));
  gtk_window_present(GTK_WINDOW(window));
  while (g_list_model_get_n_items(gtk_window_get_toplevels()) > 0) g_main_context_iteration(nullptr, TRUE);
  return 0;
}
