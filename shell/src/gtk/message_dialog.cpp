/*
 * Presents a parentless, non-modal error dialog and returns without waiting for an answer.
 */
#include "message_dialog.hpp"

#include <gtk/gtk.h>

namespace shell {

void show_error_message(const std::string& text) {
  // GtkAlertDialog, which replaces it, is of GTK 4.10.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  // The signal passes the dialog as first argument, which is all gtk_window_destroy needs.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace shell
