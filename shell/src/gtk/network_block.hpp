#pragma once

#include <string_view>

#include <webkit/webkit.h>

#include "shell/result.hpp"

namespace shell {

// The application shows local content only, so no web view of it reaches the
// network, whatever a page or a frame inside it asks for; a link the user
// follows opens in the desktop's browser, which is not a web view of ours.

// Sends every connection of `session` to a proxy that does not exist, so that
// none is made, and makes the engine's content filter that refuses every load
// of a network scheme in every frame before it starts, of the shell's rules
// or of `rules_instead` where that is not empty. Waits until the filter is
// ready, and tells why there is none when the engine could not make it.
Result<WebKitUserContentFilter*> close_network(WebKitNetworkSession* session, const char* cache_dir,
                                               std::string_view rules_instead = {});

// Starts making that filter, which the engine does on a thread of its own,
// so that it is made while the program does other things; close_network then
// waits for it, and tells its failure as its own. UI thread, before
// close_network and with the same rules; a second call before it does nothing.
void begin_network_filter(const char* cache_dir, std::string_view rules_instead = {});

}  // namespace shell
