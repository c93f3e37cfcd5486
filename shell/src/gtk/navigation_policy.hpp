#pragma once

#include <webkit/webkit.h>

namespace shell {

// Keeps the web view on the application's pages: it never follows a link or
// a dropped file to another place and never opens windows of its own.
void guard_navigation(WebKitWebView* view);

}  // namespace shell
