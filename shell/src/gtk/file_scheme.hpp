#pragma once

#include <functional>
#include <future>

#include <webkit/webkit.h>

#include "../config.hpp"
#include "web_window.hpp"

namespace shell {

// The window that holds a web view, or null.
using WindowOfView = std::function<WebWindow*(WebKitWebView*)>;

// Serves local files, named by file URLs, to the application's own pages:
// to each page only the one file its window was granted, and only within the
// configured file scope. When `by_range` says so, the engine's viewer reads that file
// by range, and the embedded document's own load gets a stub that says so.
void register_file_scheme(WebKitWebContext* context, const Config* config, WindowOfView window_of,
                          std::shared_future<bool> by_range);

}  // namespace shell
