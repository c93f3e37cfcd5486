#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <webkit/webkit.h>

namespace shell {

// Given the address of a link the user clicked that leads away from the
// application; opens it elsewhere if it should be.
using ExternalLink = std::function<void(const std::string& uri)>;

// Keeps the web view on the application's pages: it never follows a link or
// a dropped file to another place and never opens windows of its own. A link
// that would leave them goes to `external` instead, only when the user clicked
// it: the engine's hit test under the pointer names that very address. Frames of
// `viewer_origin` (the engine's viewer of embedded documents; empty: none)
// may show blobs of their own.
void guard_navigation(WebKitWebView* view, std::string_view viewer_origin, ExternalLink external);

}  // namespace shell
