#pragma once

#include "file_scope.hpp"
#include "page_window.hpp"
#include "shell/command.hpp"

namespace shell {

// Answers a page's call for the URL of a local file, which the page of
// `window` may read from then on: that file alone, until it asks for another.
// A path `scope` refuses is granted nothing, and its URL is refused when it is
// loaded. The path is resolved off the UI thread, where a mount that has
// stopped answering would hold up every window; the call is answered once the
// grant is in place, and a window closed meanwhile is granted nothing. UI
// thread only.
void grant_file_url(const FileScope& scope, PageWindow& window, CommandCall& call);

}  // namespace shell
