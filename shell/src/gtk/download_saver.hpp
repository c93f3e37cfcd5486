#pragma once

#include <string>

#include <webkit/webkit.h>

#include "file_scheme.hpp"
#include "shell/dialog.hpp"

namespace shell {

// Takes over every download the engine starts in `session` (the viewer's save
// button, for one). Only a download that the user started with a press in
// its window goes on; the user then chooses where it goes in the save dialog,
// which offers the file types of `dialog` and proposes a plain file name (see
// proposed_download_name(), with `unnamed_name` for a download whose name is
// nothing) in the Downloads folder. The bytes take the target's place only
// once complete (see ReplacementFile). A failure is told in a message dialog:
// `failure_text` and why.
void save_downloads(WebKitNetworkSession* session, std::string failure_text, std::string unnamed_name,
                    SaveFileRequest dialog, WindowOfView window_of);

}  // namespace shell
