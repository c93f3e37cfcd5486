/*
 * Stores the new grant and forgets earlier presses before calling grant_changed().
 */
#include "page_window.hpp"

namespace shell {

void PageWindow::grant(std::optional<FileGrant> file) {
  granted_ = std::move(file);
  activation_.forget();
  grant_changed();
}

}  // namespace shell
