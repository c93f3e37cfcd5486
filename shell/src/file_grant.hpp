#pragma once

#include "file_scope.hpp"
#include "page_window.hpp"
#include "shell/command.hpp"
#include "shell/embedded_viewer.hpp"

namespace shell {

// Answers a page's call for the URL of a local file, which the page of
// `window` may read from then on: that file alone, until it asks for another.
// A path `scope` refuses is granted nothing, and its URL is refused when it is
// loaded. The path is resolved off the UI thread, where a mount that has
// stopped answering would hold up every window; the call is answered once the
// grant is in place, and a window closed meanwhile is granted nothing. UI
// thread only.
void grant_file_url(const FileScope& scope, PageWindow& window, CommandCall& call);

// Answers a page's call for a URL that a frame of its window may load to start
// `viewer` ahead of the window's next file, and be given that file once the
// window is granted it (see PageWindow::mint_next_file_token). Refused where
// the viewer cannot start ahead, which is asked off the UI thread. UI thread
// only.
void offer_next_file_url(const EmbeddedViewer& viewer, PageWindow& window, CommandCall& call);

}  // namespace shell
