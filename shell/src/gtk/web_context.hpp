#pragma once

#include <string>
#include <string_view>

#include <webkit/webkit.h>

namespace shell {

// The engine state shared by every window: one context for the page and file
// schemes, one network session whose data lives in the user's folders, and
// one set of page settings, and the content filter that keeps every page off
// the network.
struct WebEngine {
  WebKitWebContext* context = nullptr;
  WebKitNetworkSession* session = nullptr;
  WebKitSettings* settings = nullptr;
  WebKitUserContentFilter* network_filter = nullptr;  // null: none was asked for, or none could be made
  // Why a layer that keeps every page to itself could not be set up; empty
  // when each that was asked for is in place.
  std::string uncontained;
};

// The most memory a web process may hold before the engine ends it (see
// web_context.cpp).
inline constexpr unsigned kWebProcessMemoryLimitMiB = 1536;

// `language`: the language tag pages are shown in (empty: the locale's).
// `software_only`: no GPU can be reached, so pages are composited without GL.
// `closed`: no page reaches the network, by the content filter's own rules
// or by `network_rules` where that is not empty.
WebEngine make_web_engine(const std::string& identifier, const std::string& language, bool software_only,
                          bool closed, std::string_view network_rules = {});

// Starts what make_web_engine would wait for, so that it goes on beside what
// comes before: for a `closed` engine, the content filter, of the same rules.
void prepare_web_engine(const std::string& identifier, bool closed, std::string_view network_rules = {});

}  // namespace shell
