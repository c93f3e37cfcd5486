// The engine's PDF viewer and nothing more, as the benchmark's baseline: a
// window whose web view, with every setting at its default, loads a page made
// of one full-size embed of the file.
//   webkit_embed <file.pdf>
// The window is titled with the file's name and as large as Vellix's.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: webkit_embed <file.pdf>\n");
    return 2;
  }
  gtk_init();
  GFile* file = g_file_new_for_commandline_arg(argv[1]);
  gchar* uri = g_file_get_uri(file);
  gchar* name = g_file_get_basename(file);
  gchar* attribute = g_markup_escape_text(uri, -1);
  gchar* html = g_strconcat(
      "<!DOCTYPE html><html><head><style>html, body { margin: 0; height: 100%; overflow: hidden; }"
      " embed { display: block; width: 100%; height: 100%; }</style></head>"
      "<body><embed type=\"application/pdf\" src=\"",
      attribute, "\"></body></html>", nullptr);

  GtkWindow* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window, name);
  gtk_window_set_default_size(window, 1150, 820);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_child(window, view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html, "file:///");
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(window);
  g_main_loop_run(loop);

  g_main_loop_unref(loop);
  g_free(html);
  g_free(attribute);
  g_free(name);
  g_free(uri);
  g_object_unref(file);
  return 0;
}
