#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/dialog.hpp"
#include "shell/result.hpp"
#include "shell/window.hpp"

namespace shell {

class Handle;

// What a running shell does for the program. The engine's code implements it;
// tests may give the program one of their own.
class Backend {
 public:
  virtual ~Backend() = default;

  // UI thread only; the window exists when this returns successfully.
  virtual Result<void> create_window(const WindowOptions& options) = 0;
  // Any thread; refused once the event loop has ended.
  virtual Result<void> post_task(std::function<void()> task) = 0;
  // UI thread only; runs `script` as the body of an async function in the page
  // of window `label` and hands on the JSON value it returns.
  virtual void evaluate_script(std::string_view label, std::string script,
                               std::function<void(Result<nlohmann::json>)> done) = 0;
  // UI thread only; delivers an event to every page that listens for it
  // everywhere and, when it is raised for window `source`, to that window's
  // page if it listens for its own window's events.
  virtual void emit(std::string_view event, const nlohmann::json& payload, std::string_view source) = 0;
  // UI thread only; see Handle::open_uri.
  virtual void open_uri(const std::string& uri, std::function<void(Result<void>)> done) = 0;
  // UI thread only; see Handle::pick_file.
  virtual void pick_file(const OpenFileRequest& request, std::function<void(Result<std::optional<std::string>>)> done) = 0;
  // Any thread; see Handle::resource_text.
  virtual std::optional<std::string> resource_text(std::string_view path, std::size_t limit) = 0;
};

// A reference-counted handle on the running shell. Copies may be owned and
// released by any thread.
class Handle {
 public:
  explicit Handle(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}

  Result<void> create_window(const WindowOptions& options) const {
    return backend_->create_window(options);
  }

  // Runs `task` later on the UI thread, with a handle of its own.
  Result<void> run_on_ui_thread(std::function<void(Handle)> task) const {
    return backend_->post_task([backend = backend_, task = std::move(task)] { task(Handle(backend)); });
  }

  void evaluate_script(std::string_view label, std::string script,
                       std::function<void(Result<nlohmann::json>)> done) const {
    backend_->evaluate_script(label, std::move(script), std::move(done));
  }

  void emit(std::string_view event, const nlohmann::json& payload, std::string_view source = {}) const {
    backend_->emit(event, payload, source);
  }

  // Hands `uri` to the desktop's default handler for its scheme, which runs
  // in a process of its own. Returns at once; `done` follows on the UI thread
  // once the handler has been started, or with why it could not be. UI
  // thread only.
  void open_uri(const std::string& uri, std::function<void(Result<void>)> done) const {
    backend_->open_uri(uri, std::move(done));
  }

  // Shows the native open dialog and returns at once; `done` follows on the
  // UI thread once it has closed, with the chosen file's local path, or none
  // when the user cancelled or chose no local file. Refused when the
  // application registered no dialogs. UI thread only.
  void pick_file(const OpenFileRequest& request, std::function<void(Result<std::optional<std::string>>)> done) const {
    backend_->pick_file(request, std::move(done));
  }

  // At most the first `limit` bytes of the resource at `path` that the
  // process has registered (the program's, the toolkit's or the engine's
  // own), or none when it has none there. Any thread.
  std::optional<std::string> resource_text(std::string_view path, std::size_t limit) const {
    return backend_->resource_text(path, limit);
  }

 private:
  std::shared_ptr<Backend> backend_;
};

}  // namespace shell
