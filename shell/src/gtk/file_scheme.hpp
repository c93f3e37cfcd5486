#pragma once

#include <webkit/webkit.h>

#include "../config.hpp"

namespace shell {

// Serves local files, named by file URLs, to the application's own pages
// within the configured file scope.
void register_file_scheme(WebKitWebContext* context, const Config* config);

}  // namespace shell
