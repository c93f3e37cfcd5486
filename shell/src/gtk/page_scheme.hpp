#pragma once

#include <webkit/webkit.h>

#include "../config.hpp"

namespace shell {

// Serves the pages of the application's resource bundle (see
// AppContext::resources) under the application's own origin.
struct PageServer {
  GResource* resources = nullptr;  // none: every page is missing
  const Config* config = nullptr;
};

void register_page_scheme(WebKitWebContext* context, const PageServer* server);

}  // namespace shell
