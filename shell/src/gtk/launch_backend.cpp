#include "launch_backend.hpp"

namespace shell {

Result<void> LaunchBackend::create_window(const WindowOptions& options) {
  // A token is good for one activation; later windows open as any other.
  auto created = shell_->open_window(options, activation_token_);
  if (created) {
    activation_token_.clear();
    pending_.reset();
  }
  return created;
}

}  // namespace shell
