#include "download_saver.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <gtk/gtk.h>

#include "../download_name.hpp"
#include "../fatal.hpp"
#include "engine_viewer.hpp"
#include "shell/process.hpp"
#include "shell/test_switches.hpp"

namespace shell {
namespace {

struct Downloads {
  std::string failure_text;
  WindowOfView window_of;
};

// One download being saved. Both the dialog's answer and the download's end
// hold it, in either order: the download may end (its page gone, say) while
// the dialog is still open.
struct Save {
  WebKitDownload* download = nullptr;  // a reference of its own
  std::string failure_text;
  std::string target;
  std::string temporary;
  bool failed = false;
  bool finished = false;
  int holders = 2;

  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;
  Save(WebKitDownload* d, std::string text) : download(WEBKIT_DOWNLOAD(g_object_ref(d))), failure_text(std::move(text)) {}
  ~Save() { g_object_unref(download); }

  void release() {
    if (--holders == 0) delete this;
  }
};

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

void tell_failure(const std::string& text) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_window_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

void on_finished(WebKitDownload*, gpointer data) {
  auto* save = static_cast<Save*>(data);
  guard_callback([&] {
    save->finished = true;
    if (save->failed || save->temporary.empty()) return;
    if (std::rename(save->temporary.c_str(), save->target.c_str()) != 0) {
      const int code = errno;
      unlink(save->temporary.c_str());
      tell_failure(save->failure_text + describe_os_error(code));
      return;
    }
    test_trace("download saved");
  });
  save->release();
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* save = static_cast<Save*>(data);
  guard_callback([&] {
    save->failed = true;
    if (!save->temporary.empty()) unlink(save->temporary.c_str());
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      tell_failure(save->failure_text + error->message);
      test_trace("download failed");
    }
  });
}

// Makes the temporary file beside `target` that the bytes go to first.
bool start_writing(Save& save, const std::string& target) {
  save.target = target;
  gchar* folder = g_path_get_dirname(target.c_str());
  gchar* name = g_path_get_basename(target.c_str());
  std::string pattern = std::string(folder) + "/." + name + ".XXXXXX";
  g_free(folder);
  g_free(name);
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    tell_failure(save.failure_text + describe_os_error(errno));
    return false;
  }
  close(fd);
  save.temporary = pattern;
  return true;
}

void on_chosen(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* save = static_cast<Save*>(data);
  guard_callback([&] {
    // A download that ended meanwhile has nothing left to write.
    if (save->finished) return;
    std::optional<std::string> target;
    if (response == GTK_RESPONSE_ACCEPT) {
      GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
      // The bytes of the name, which need not be UTF-8.
      char* path = file != nullptr ? g_file_get_path(file) : nullptr;
      if (path != nullptr) target = path;
      g_free(path);
      if (file != nullptr) g_object_unref(file);
    }
    if (!target || !start_writing(*save, *target)) {
      // Cancelled, or the place cannot be written: nothing is written anywhere.
      save->failed = true;
      webkit_download_cancel(save->download);
      test_trace(target ? "download not begun" : "download cancelled");
      return;
    }
    // The temporary file exists; the engine writes into it.
    webkit_download_set_allow_overwrite(save->download, TRUE);
    webkit_download_set_destination(save->download, save->temporary.c_str());
  });
  save->release();
  gtk_native_dialog_destroy(dialog);
  g_object_unref(dialog);
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
  guard_callback([&] {
    const auto& policy = *static_cast<const Downloads*>(data);
    const WebWindow* window = policy.window_of(webkit_download_get_web_view(download));
    std::optional<std::string> shown;
    if (window != nullptr && window->granted_file) shown = window->granted_file->canonical;
    const std::string name = proposed_download_name(suggested != nullptr ? suggested : "", kEngineViewerDocumentName, shown);
    auto* save = new Save(download, policy.failure_text);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), save);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), save);

    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), FALSE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "PDF Belgesi");
    gtk_file_filter_add_suffix(filter, "pdf");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    g_object_unref(filter);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    GFile* folder = g_file_new_for_path(downloads != nullptr ? downloads : g_get_home_dir());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder, nullptr);
    g_object_unref(folder);
    // The chooser takes a name to show; it writes it back in the file
    // system's encoding.
    gchar* shown_name = g_filename_display_name(name.c_str());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), shown_name);
    g_free(shown_name);
    g_signal_connect(dialog, "response", G_CALLBACK(on_chosen), save);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // The destination follows once the user has chosen it.
  return TRUE;
}

G_GNUC_END_IGNORE_DEPRECATIONS

// A download no press of the user's in its window started is refused before
// anything is asked or written.
void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  guard_callback([&] {
    const auto& policy = *static_cast<const Downloads*>(data);
    WebWindow* window = policy.window_of(webkit_download_get_web_view(download));
    if (window == nullptr || !window->activation.consume(UserActivation::Clock::now())) {
      webkit_download_cancel(download);
      test_trace("download refused");
      return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  });
}

}  // namespace

void save_downloads(WebKitNetworkSession* session, std::string failure_text, WindowOfView window_of) {
  g_signal_connect_data(session, "download-started", G_CALLBACK(on_download_started),
                        new Downloads{std::move(failure_text), std::move(window_of)},
                        [](gpointer data, GClosure*) { delete static_cast<Downloads*>(data); }, GConnectFlags{});
}

}  // namespace shell
