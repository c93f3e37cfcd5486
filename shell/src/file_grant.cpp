#include "file_grant.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "origin.hpp"
#include "shell/path_text.hpp"
#include "shell/tasks.hpp"

namespace shell {
namespace {

// One asking for a file's URL, on its way to the file system and back.
struct Asking {
  CommandCall call;
  std::string path;
  std::uint64_t turn;
  // Used only while `presence` has not expired.
  PageWindow* window;
  std::weak_ptr<const void> presence;
  FileScope::Decision decided;
};

// One asking for the URL that starts a viewer ahead of the next file.
struct Offer {
  CommandCall call;
  PageWindow* window;  // used only while `presence` has not expired
  std::weak_ptr<const void> presence;
};

void settle(Asking& asking) {
  if (asking.presence.expired()) return asking.call.reject("the window has closed");
  PageWindow& window = *asking.window;
  if (window.is_latest_asking(asking.turn)) {
    const FileScope::Refusal refusal = asking.decided.refusal;
    // A file missing now is still the one asked for: gone when it is loaded,
    // it is not found, as it would be had it gone a moment later.
    if (refusal == FileScope::Refusal::kNone || refusal == FileScope::Refusal::kMissing) {
      window.grant(FileGrant{asking.path, std::move(asking.decided.path)});
    } else {
      window.let_next_file_go();
    }
  }
  window.note_document_activity();
  asking.call.resolve(file_url_of(asking.path));
}

}  // namespace

void grant_file_url(const FileScope& scope, PageWindow& window, CommandCall& call) {
  auto text = call.string_argument("path");
  if (!text) return call.reject(text.error().message);
  const std::uint64_t turn = window.ask_for_grant();
  // The page has moved on from the file it was granted.
  window.grant(std::nullopt);
  std::optional<std::string> path = path_of_text(text.value());
  if (!path) return call.resolve(file_url_of(text.value()));
  auto asking = std::make_shared<Asking>(
      Asking{std::move(call), std::move(*path), turn, &window, window.presence(), {}});
  run_detached([asking, scope] {
    asking->decided = scope.resolve(asking->path);
    const Handle shell = asking->call.shell();
    // Refused once the event loop has ended; the call is then rejected as
    // the last hold on it goes.
    (void)shell.run_on_ui_thread([asking](const Handle&) { settle(*asking); });
  });
}

void offer_next_file_url(const EmbeddedViewer& viewer, PageWindow& window, CommandCall& call) {
  if (!viewer.answers_ahead) return call.reject("the viewer cannot start ahead of its document");
  auto offer = std::make_shared<Offer>(Offer{std::move(call), &window, window.presence()});
  run_detached([offer, answers_ahead = viewer.answers_ahead] {
    const Handle shell = offer->call.shell();
    const bool ahead = answers_ahead(shell);
    (void)shell.run_on_ui_thread([offer, ahead](const Handle&) {
      if (offer->presence.expired()) return offer->call.reject("the window has closed");
      if (!ahead) return offer->call.reject("the viewer cannot start ahead of its document");
      offer->call.resolve(next_file_url_of(offer->window->mint_next_file_token()));
    });
  });
}

}  // namespace shell
