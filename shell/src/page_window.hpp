#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crash_recovery.hpp"
#include "event_subscriptions.hpp"
#include "file_request.hpp"
#include "shell/window.hpp"
#include "user_activation.hpp"

namespace shell {

// One window as the engine-neutral half of the shell knows it: what its page
// may ask of it through the bridge, and what the shell keeps of it. An
// engine's window implements the rest with its toolkit's calls. UI thread
// only.
class PageWindow {
 public:
  explicit PageWindow(std::string label) : label_(std::move(label)) {}
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;
  virtual ~PageWindow() = default;

  const std::string& label() const { return label_; }
  // A window made ahead becomes the window of the launch that takes it.
  void relabel(std::string label) { label_ = std::move(label); }
  // The URI of the page on show, as the engine reports it.
  virtual std::string page_uri() const = 0;

  virtual std::string title() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual Size inner_size() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_maximized() const = 0;
  virtual void toggle_maximize() = 0;
  // Raises the window and gives its page the keyboard.
  virtual void focus() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_size(Size size) = 0;
  virtual void minimize() = 0;
  // Closes the window once the current event has been dealt with, so that a
  // page may ask for it from inside its own message.
  virtual void close_soon() = 0;
  // Hands the page an event of the shell's, as JSON text.
  virtual void deliver(const std::string& event) = 0;

  // The one local file the page was given the URL of, which the file scheme
  // serves it: the file it shows. A new grant is a new document, for which
  // no earlier press counts.
  const std::optional<FileGrant>& granted_file() const { return granted_; }
  void grant(std::optional<FileGrant> file);
  // A grant is decided off the UI thread, and the page may ask for another
  // file before the answer for the last one is back; only the latest asking
  // may change the grant, however late an earlier one is decided.
  std::uint64_t ask_for_grant() { return ++grants_asked_; }
  bool is_latest_asking(std::uint64_t asking) const { return asking == grants_asked_; }

  // A viewer started ahead of the page's next document, in a frame whose
  // load names a token of this window's: the latest token only, taken once.
  // A frame that a document's script makes cannot know it, and so cannot be
  // handed the window's next file.
  std::string mint_next_file_token();
  bool take_next_file_token(std::string_view token);
  // `give` is called with the window's next grant of a file, at once when the
  // window has been granted one since the latest token; a new token lets it go.
  void on_next_file(std::function<void(const FileGrant&)> give);
  // The page's next file was refused: a viewer waiting for it is let go.
  void let_next_file_go() { next_file_ = nullptr; }

  // Expires as the window goes: work done for it elsewhere comes back to a
  // window that may have closed meanwhile. Looked at on the UI thread only.
  std::weak_ptr<const void> presence() const { return presence_; }

 protected:
  // The window was granted another file, or none.
  virtual void grant_changed() {}

 public:

  EventSubscriptions& subscriptions() { return subscriptions_; }
  const EventSubscriptions& subscriptions() const { return subscriptions_; }

  // The user's presses in the window, which alone may start a print or a
  // download (see UserActivation).
  void note_press() { activation_.note_press(UserActivation::Clock::now()); }
  bool consume_press() { return activation_.consume(UserActivation::Clock::now()); }

  // The window is busy with its document (see CrashRecovery).
  void note_document_activity() { recovery_.note_activity(CrashRecovery::Clock::now()); }
  bool busy_with_document(CrashRecovery::Clock::time_point now) const { return recovery_.busy(now); }
  std::optional<CrashRecovery::Clock::time_point> last_document_activity() const {
    return recovery_.last_activity();
  }
  CrashRecovery::Action on_page_died(CrashRecovery::Death death) {
    return recovery_.on_crash(CrashRecovery::Clock::now(), death);
  }
  CrashRecovery::Action on_stall() { return recovery_.on_stall(CrashRecovery::Clock::now()); }

 private:
  std::string label_;
  std::optional<FileGrant> granted_;
  std::uint64_t grants_asked_ = 0;
  std::string next_token_;
  bool granted_since_token_ = false;
  std::function<void(const FileGrant&)> next_file_;
  std::shared_ptr<const void> presence_ = std::make_shared<char>(0);
  EventSubscriptions subscriptions_;
  UserActivation activation_;
  CrashRecovery recovery_;
};

}  // namespace shell
