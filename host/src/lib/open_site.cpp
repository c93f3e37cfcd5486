#include "open_site.hpp"

#include <memory>
#include <string>

#include "os_error.hpp"

namespace host {
namespace {

// Scheme and host only, from the configuration (see host/CMakeLists.txt).
constexpr const char* kSiteAddress = VELLIX_SITE_ADDRESS;

}  // namespace

void open_site(shell::CommandCall& call) {
  // The call waits for the desktop's word on a handle of its own; dropped
  // unanswered, it rejects itself.
  auto moved = std::make_shared<shell::CommandCall>(std::move(call));
  moved->shell().open_uri(kSiteAddress, [moved](shell::Result<void> opened) {
    if (opened) return moved->resolve(nullptr);
    const shell::Error& error = opened.error();
    moved->reject("Bağlantı açılamadı: " +
                  (error.os_error != 0 ? describe_os_error(error.os_error) : error.message));
  });
}

}  // namespace host
