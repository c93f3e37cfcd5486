#include "download_saver.hpp"

#include <memory>
#include <optional>

#include "../download_name.hpp"
#include "../fatal.hpp"
#include "../folder_link.hpp"
#include "../replacement_file.hpp"
#include "file_chooser.hpp"
#include "message_dialog.hpp"
#include "shell/path_text.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

struct Downloads {
  std::string failure_text;
  SaveFileRequest dialog;
  DownloadNames names;
  WindowOfView window_of;
};

// One download being saved. Both the dialog's answer and the download's
// signals hold it, in either order: the download may end (its page gone,
// say) while the dialog is still open.
struct Save {
  WebKitDownload* download = nullptr;  // a reference of its own
  std::string failure_text;
  std::optional<ReplacementFile> file;  // once the user has chosen where
  std::optional<FolderLink> link;       // the way the engine names the file
  bool failed = false;
  bool finished = false;

  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;
  Save(WebKitDownload* d, std::string text) : download(WEBKIT_DOWNLOAD(g_object_ref(d))), failure_text(std::move(text)) {}
  ~Save() { g_object_unref(download); }
};

using SaveHeld = std::shared_ptr<Save>;

void on_failed(WebKitDownload*, GError* error, gpointer data);

// The last signal of every download, a failed one's too: the signals let go
// of the save, which the dialog may still hold.
void on_finished(WebKitDownload* download, gpointer data) {
  const SaveHeld save = *static_cast<SaveHeld*>(data);
  guard_callback([&] {
    save->finished = true;
    if (save->failed || !save->file) return;
    auto placed = save->file->put_in_place();
    if (!placed) return show_error_message(save->failure_text + placed.error().message);
    trace("download saved");
  });
  g_signal_handlers_disconnect_by_func(download, reinterpret_cast<gpointer>(on_failed), nullptr);
  g_signal_handlers_disconnect_by_func(download, reinterpret_cast<gpointer>(on_finished), nullptr);
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  Save* save = static_cast<SaveHeld*>(data)->get();
  guard_callback([&] {
    save->failed = true;
    save->file.reset();
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      show_error_message(save->failure_text + error->message);
      trace("download failed");
    }
  });
}

// Makes the temporary file beside `target` and has the engine write the
// download's bytes there.
Result<void> start_writing(Save& save, const std::string& target) {
  auto file = ReplacementFile::beside(target);
  if (!file) return file.error();
  auto reached = FolderLink::to_reach(file.value().temporary_path());
  if (!reached) return reached.error();
  save.file.emplace(std::move(file).value());
  save.link.emplace(std::move(reached).value());
  // The temporary file exists already.
  webkit_download_set_allow_overwrite(save.download, TRUE);
  webkit_download_set_destination(save.download, save.link->path().c_str());
  return {};
}

// Where the user chose to save the download (its path text), if anywhere.
void on_chosen(const SaveHeld& save, const std::optional<std::string>& chosen) {
  // A download that ended meanwhile has nothing left to write.
  if (save->finished) return;
  // The bytes of the name, which need not be UTF-8.
  const std::optional<std::string> target = chosen ? path_of_text(*chosen) : std::nullopt;
  if (target) {
    const auto written = start_writing(*save, *target);
    if (written) return;
    show_error_message(save->failure_text + written.error().message);
  }
  // Cancelled, or the place cannot be written: nothing is written anywhere.
  save->failed = true;
  webkit_download_cancel(save->download);
  trace(chosen ? "download not begun" : "download cancelled");
}

// Asks where the download goes, proposing a plain name in the Downloads folder.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
  guard_callback([&] {
    const auto& policy = *static_cast<const Downloads*>(data);
    const WebWindow* window = policy.window_of(webkit_download_get_web_view(download));
    std::optional<std::string> shown;
    if (window != nullptr && window->granted_file()) shown = window->granted_file()->canonical;
    const std::string name = proposed_download_name(suggested != nullptr ? suggested : "", policy.names.document,
                                                    shown, policy.names.unnamed);
    auto save = std::make_shared<Save>(download, policy.failure_text);
    const auto let_go = [](gpointer held, GClosure*) { delete static_cast<SaveHeld*>(held); };
    g_signal_connect_data(download, "failed", G_CALLBACK(on_failed), new SaveHeld(save), let_go, GConnectFlags{});
    g_signal_connect_data(download, "finished", G_CALLBACK(on_finished), new SaveHeld(save), let_go, GConnectFlags{});

    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    show_save_chooser(policy.dialog.filters, downloads != nullptr ? downloads : g_get_home_dir(), name,
                      [save](std::optional<std::string> target) { on_chosen(save, target); });
  });
  // The destination follows once the user has chosen it.
  return TRUE;
}

// A download no press of the user's in its window started is refused before
// anything is asked or written.
void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  guard_callback([&] {
    const auto& policy = *static_cast<const Downloads*>(data);
    WebWindow* window = policy.window_of(webkit_download_get_web_view(download));
    if (window == nullptr || !window->consume_press()) {
      webkit_download_cancel(download);
      trace("download refused");
      return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  });
}

}  // namespace

void save_downloads(WebKitNetworkSession* session, std::string failure_text, SaveFileRequest dialog,
                    DownloadNames names, WindowOfView window_of) {
  g_signal_connect_data(session, "download-started", G_CALLBACK(on_download_started),
                        new Downloads{std::move(failure_text), std::move(dialog), std::move(names), std::move(window_of)},
                        [](gpointer data, GClosure*) { delete static_cast<Downloads*>(data); }, GConnectFlags{});
}

}  // namespace shell
