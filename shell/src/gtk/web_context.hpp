#pragma once

#include <string>

#include <webkit/webkit.h>

namespace shell {

// The engine state shared by every window: one context for the page and file
// schemes, and one network session whose data lives in the user's folders.
struct WebEngine {
  WebKitWebContext* context = nullptr;
  WebKitNetworkSession* session = nullptr;
};

WebEngine make_web_engine(const std::string& identifier);

}  // namespace shell
