#pragma once

#include <webkit/webkit.h>

namespace shell {

// Answers every script dialog of `view`'s pages at once, as if dismissed, and
// shows none: a page of the application asks nothing this way, and a dialog
// that waited would hold up the web process of every window it serves.
void answer_script_dialogs(WebKitWebView* view);

}  // namespace shell
