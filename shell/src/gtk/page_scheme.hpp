#pragma once

#include <span>

#include <webkit/webkit.h>

#include "../config.hpp"
#include "shell/embedded_file.hpp"

namespace shell {

// Serves the embedded page files under the application's own origin.
struct PageServer {
  std::span<const EmbeddedFile> pages;
  const Config* config = nullptr;
};

void register_page_scheme(WebKitWebContext* context, const PageServer* server);

}  // namespace shell
