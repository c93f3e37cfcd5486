#pragma once

#include <memory>
#include <string>

#include "gtk_shell.hpp"
#include "shell/handle.hpp"

namespace shell {

// The shell as the program sees it while it deals with one later launch. The
// handle it is given, and every handle its tasks get from it, lead here, so the
// first window that launch opens carries the launch's activation token and the
// desktop raises it as the window the user asked for. Until that window
// exists, or the program lets go of the launch without one, it keeps the
// instance running.
class LaunchBackend final : public Backend {
 public:
  LaunchBackend(std::shared_ptr<GtkShell> shell, std::string activation_token, std::shared_ptr<void> pending)
      : shell_(std::move(shell)), activation_token_(std::move(activation_token)), pending_(std::move(pending)) {}

  Result<void> create_window(const WindowOptions& options) override;
  Result<void> post_task(std::function<void()> task) override { return shell_->post_task(std::move(task)); }
  void evaluate_script(std::string_view label, std::string script,
                       std::function<void(Result<nlohmann::json>)> done) override {
    shell_->evaluate_script(label, std::move(script), std::move(done));
  }
  void emit(std::string_view event, const nlohmann::json& payload, std::string_view source) override {
    shell_->emit(event, payload, source);
  }
  void open_uri(const std::string& uri, std::function<void(Result<void>)> done) override {
    shell_->open_uri(uri, std::move(done));
  }
  Result<std::optional<std::string>> pick_file(const OpenFileRequest& request) override {
    return shell_->pick_file(request);
  }
  std::optional<std::string> resource_text(std::string_view path, std::size_t limit) override {
    return shell_->resource_text(path, limit);
  }

 private:
  std::shared_ptr<GtkShell> shell_;
  std::string activation_token_;  // UI thread only, like create_window
  std::shared_ptr<void> pending_;  // likewise
};

}  // namespace shell
