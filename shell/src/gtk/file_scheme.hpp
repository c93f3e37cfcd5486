#pragma once

#include <functional>

#include <webkit/webkit.h>

#include "../config.hpp"
#include "shell/embedded_viewer.hpp"
#include "shell/handle.hpp"
#include "web_window.hpp"
#include "window_registry.hpp"

namespace shell {

// The window that holds a web view, or null.
using WindowOfView = std::function<WebWindow*(WebKitWebView*)>;

// The running shell, as the program's hooks are given it.
using ShellOf = std::function<Handle()>;

// Serves local files, named by file URLs, to the application's own pages:
// to each page only the one file its window was granted (with `granted_only`;
// otherwise any), and only within the configured file scope. The frames of
// `viewer` read that file too, and the embedded document's own load is
// answered as `viewer` says. The file system and the viewer are asked off the
// UI thread; a request of one of `windows` that closes meanwhile is dropped.
void register_file_scheme(WebKitWebContext* context, const Config* config, bool granted_only,
                          const WindowRegistry* windows, const EmbeddedViewer* viewer, ShellOf shell);

}  // namespace shell
