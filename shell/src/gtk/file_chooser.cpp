#include "file_chooser.hpp"

#include <memory>

#include <gtk/gtk.h>

#include "../fatal.hpp"
#include "local_path.hpp"

namespace shell {
namespace {

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

GtkFileChooserNative* new_chooser(GtkFileChooserAction action, const std::vector<FileFilter>& filters) {
  // An empty title rather than none, which GTK's own dialog would fill with
  // the program's name: the portal's chooser shows a title of its own.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new("", nullptr, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), FALSE);
  for (const FileFilter& entry : filters) {
    g_autoptr(GtkFileFilter) filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.name.c_str());
    // Suffixes match in any letter case, as "PDF" and "pdf" should.
    for (const std::string& extension : entry.extensions) gtk_file_filter_add_suffix(filter, extension.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
  }
  return chooser;
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<ChosenPath> chosen(static_cast<ChosenPath*>(data));
  guard_callback([&] {
    std::optional<std::string> path;
    g_autoptr(GFile) file =
        response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)) : nullptr;
    if (file != nullptr) path = local_path_of(file);
    (*chosen)(std::move(path));
  });
  gtk_native_dialog_destroy(dialog);
  g_object_unref(dialog);
}

void show(GtkFileChooserNative* chooser, ChosenPath chosen) {
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), new ChosenPath(std::move(chosen)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void show_open_chooser(const std::vector<FileFilter>& filters, ChosenPath chosen) {
  show(new_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, filters), std::move(chosen));
}

void show_save_chooser(const std::vector<FileFilter>& filters, const std::string& folder, const std::string& name,
                       ChosenPath chosen) {
  GtkFileChooserNative* chooser = new_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, filters);
  g_autoptr(GFile) place = g_file_new_for_path(folder.c_str());
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), place, nullptr);
  // The chooser shows the name, and writes it back in the file system's
  // encoding.
  g_autofree gchar* shown = g_filename_display_name(name.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), shown);
  show(chooser, std::move(chosen));
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace shell
