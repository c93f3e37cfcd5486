#pragma once

#include <webkit/webkit.h>

namespace shell {

// The application shows local content only, so no web view of it reaches the
// network, whatever a page or a frame inside it asks for; a link the user
// follows opens in the desktop's browser, which is not a web view of ours.

// Sends every connection of `session` to a proxy that does not exist, so that
// none is made, and makes the engine's content filter that refuses every load
// of a network scheme in every frame before it starts. Waits until the filter
// is ready; null when the engine could not make it.
WebKitUserContentFilter* close_network(WebKitNetworkSession* session, const char* cache_dir);

// Starts making that filter, which the engine does on a thread of its own,
// so that it is made while the program does other things; close_network then
// waits for it. UI thread, at most once, before close_network.
void begin_network_filter(const char* cache_dir);

}  // namespace shell
