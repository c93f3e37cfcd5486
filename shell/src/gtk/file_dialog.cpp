#include "file_dialog.hpp"

#include <future>
#include <memory>

#include <gtk/gtk.h>

#include "../fatal.hpp"
#include "shell/path_text.hpp"
#include "ui_thread.hpp"

namespace shell {
namespace {

using Answer = std::shared_ptr<std::promise<std::optional<std::string>>>;

// GTK 4.8 has no GtkFileDialog (4.10); the native chooser uses the desktop's
// portal where one runs and GTK's own dialog otherwise. This file is the only
// one that knows which, and can move to GtkFileDialog when the toolkit allows.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  std::optional<std::string> path;
  guard_callback([&] {
    if (response == GTK_RESPONSE_ACCEPT) {
      GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
      if (file != nullptr) {
        path = local_path_of(file);
        g_object_unref(file);
      }
    }
  });
  (*answer)->set_value(std::move(path));
  gtk_native_dialog_destroy(dialog);
  g_object_unref(dialog);
}

void show_open_dialog(const OpenFileRequest& request, Answer answer) {
  // No title, no parent: the system's own title, and a dialog that holds up
  // no window, so that the user can go on using every window meanwhile.
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), FALSE);
  for (const FileFilter& entry : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.name.c_str());
    // Suffixes match in any letter case, as "PDF" and "pdf" should.
    for (const std::string& extension : entry.extensions) gtk_file_filter_add_suffix(filter, extension.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    g_object_unref(filter);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Answer(std::move(answer)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

std::optional<std::string> pick_file_from_worker(const OpenFileRequest& request) {
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> chosen = answer->get_future();
  queue_on_ui_thread([request, answer] { guard_callback([&] { show_open_dialog(request, answer); }); });
  return chosen.get();
}

std::optional<std::string> local_path_of(GFile* file) {
  char* path = g_file_get_path(file);
  if (path == nullptr) return std::nullopt;
  std::string text = path_text(path);
  g_free(path);
  return text;
}

}  // namespace shell
