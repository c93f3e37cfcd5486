#pragma once

#include <string>

#include <webkit/webkit.h>

namespace shell {

// Takes over every download the engine starts in `session` (the viewer's save
// button, for one): the user chooses where it goes in the save dialog, which
// proposes the name of the file the window shows, in the Downloads folder.
// The bytes go to a temporary file beside the target and are renamed into
// place once complete, so a failure leaves no half file and harms no old one.
// A failure is told in a message dialog: `failure_text` and why.
void save_downloads(WebKitNetworkSession* session, std::string failure_text);

// Remembers `path` as the file that `view` shows, for the name to propose.
void remember_shown_file(WebKitWebView* view, const std::string& path);

}  // namespace shell
