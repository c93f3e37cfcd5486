#include "rendering.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace shell {

bool has_gpu(const std::filesystem::path& dri_folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dri_folder, error)) {
    if (!entry.path().filename().string().starts_with("renderD")) continue;
    // O_NONBLOCK: whatever the node is, opening it must not wait.
    const int fd = open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    close(fd);
    return true;
  }
  return false;
}

}  // namespace shell
