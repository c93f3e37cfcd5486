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

constexpr const char* kSaveKey = "shell-save";

// One download being saved, kept as the download's own data, so that it lives
// exactly as long as the download: the engine holds the download while it
// runs, and the dialog while it is open, in either order (its page may go,
// say, while the dialog is still open).
struct Save {
  std::shared_ptr<const Downloads> downloads;
  std::optional<ReplacementFile> file;  // once the user has chosen where
  std::optional<FolderLink> link;       // the way the engine names the file
  bool failed = false;
  bool finished = false;
};

Save& save_of(WebKitDownload* download) {
  return *static_cast<Save*>(g_object_get_data(G_OBJECT(download), kSaveKey));
}

// The last signal of every download, a failed one's too.
void on_finished(WebKitDownload* download, gpointer) {
  guard_callback([&] {
    Save& save = save_of(download);
    save.finished = true;
    if (save.failed || !save.file) return;
    auto placed = save.file->put_in_place();
    if (!placed) return show_error_message(save.downloads->failure_text + placed.error().message);
    trace("download saved");
  });
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  guard_callback([&] {
    Save& save = save_of(download);
    save.failed = true;
    save.file.reset();
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      show_error_message(save.downloads->failure_text + error->message);
      trace("download failed");
    }
  });
}

// Makes the temporary file beside `target` and has the engine write the
// download's bytes there.
Result<void> start_writing(WebKitDownload* download, Save& save, const std::string& target) {
  auto file = ReplacementFile::beside(target);
  if (!file) return file.error();
  auto reached = FolderLink::to_reach(file.value().temporary_path());
  if (!reached) return reached.error();
  save.file.emplace(std::move(file).value());
  save.link.emplace(std::move(reached).value());
  // The temporary file exists already.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, save.link->path().c_str());
  return {};
}

// Where the user chose to save the download (its path text), if anywhere.
void on_chosen(WebKitDownload* download, const std::optional<std::string>& chosen) {
  Save& save = save_of(download);
  // A download that ended meanwhile has nothing left to write.
  if (save.finished) return;
  // The bytes of the name, which need not be UTF-8.
  const std::optional<std::string> target = chosen ? path_of_text(*chosen) : std::nullopt;
  if (target) {
    const auto written = start_writing(download, save, *target);
    if (written) return;
    show_error_message(save.downloads->failure_text + written.error().message);
  }
  // Cancelled, or the place cannot be written: nothing is written anywhere.
  save.failed = true;
  webkit_download_cancel(download);
  trace(chosen ? "download not begun" : "download cancelled");
}

// Asks where the download goes, proposing a plain name in the Downloads folder.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  guard_callback([&] {
    const Downloads& policy = *save_of(download).downloads;
    const WebWindow* window = policy.window_of(webkit_download_get_web_view(download));
    std::optional<std::string> shown;
    if (window != nullptr && window->granted_file()) shown = window->granted_file()->canonical;
    const std::string name = proposed_download_name(suggested != nullptr ? suggested : "", policy.names.document,
                                                    shown, policy.names.unnamed);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // The dialog holds the download, and with it its save, until it answers.
    std::shared_ptr<WebKitDownload> held(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
    show_save_chooser(policy.dialog.filters, downloads != nullptr ? downloads : g_get_home_dir(), name,
                      [held](std::optional<std::string> target) { on_chosen(held.get(), target); });
  });
  // The destination follows once the user has chosen it.
  return TRUE;
}

// A download no press of the user's in its window started is refused before
// anything is asked or written.
void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  guard_callback([&] {
    const auto& downloads = *static_cast<const std::shared_ptr<const Downloads>*>(data);
    WebWindow* window = downloads->window_of(webkit_download_get_web_view(download));
    if (window == nullptr || !window->consume_press()) {
      webkit_download_cancel(download);
      trace("download refused");
      return;
    }
    g_object_set_data_full(G_OBJECT(download), kSaveKey, new Save{downloads, {}, {}, false, false},
                           [](gpointer save) { delete static_cast<Save*>(save); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
  });
}

}  // namespace

void save_downloads(WebKitNetworkSession* session, std::string failure_text, SaveFileRequest dialog,
                    DownloadNames names, WindowOfView window_of) {
  using Held = std::shared_ptr<const Downloads>;
  g_signal_connect_data(session, "download-started", G_CALLBACK(on_download_started),
                        new Held(std::make_shared<const Downloads>(Downloads{std::move(failure_text), std::move(dialog),
                                                                             std::move(names), std::move(window_of)})),
                        [](gpointer data, GClosure*) { delete static_cast<Held*>(data); }, GConnectFlags{});
}

}  // namespace shell
