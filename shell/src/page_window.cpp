#include "page_window.hpp"

#include <sys/random.h>

#include <array>
#include <cstdio>

namespace shell {
namespace {

// 128 bits from the system's source, in hex; empty should it fail, which no
// load can name.
std::string random_token() {
  std::array<unsigned char, 16> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return {};
  std::string token;
  for (unsigned char byte : bytes) {
    std::array<char, 3> hex{};
    std::snprintf(hex.data(), hex.size(), "%02x", byte);
    token += hex.data();
  }
  return token;
}

}  // namespace

void PageWindow::grant(std::optional<FileGrant> file) {
  granted_ = std::move(file);
  activation_.forget();
  if (granted_) {
    granted_since_token_ = true;
    if (auto give = std::exchange(next_file_, nullptr)) give(*granted_);
  }
  grant_changed();
}

std::string PageWindow::mint_next_file_token() {
  next_token_ = random_token();
  granted_since_token_ = false;
  next_file_ = nullptr;
  return next_token_;
}

bool PageWindow::take_next_file_token(std::string_view token) {
  if (next_token_.empty() || token != next_token_) return false;
  next_token_.clear();
  return true;
}

void PageWindow::on_next_file(std::function<void(const FileGrant&)> give) {
  if (granted_since_token_ && granted_) return give(*granted_);
  next_file_ = std::move(give);
}

}  // namespace shell
