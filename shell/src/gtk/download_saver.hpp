#pragma once

#include <string>

#include <webkit/webkit.h>

#include "file_scheme.hpp"
#include "shell/dialog.hpp"

namespace shell {

// What a download is proposed as when its own name says nothing.
struct DownloadNames {
  // The name the engine's viewer gives the document a window shows, which is
  // then proposed under the shown file's own name.
  std::string document;
  // The name of a download whose name is nothing once made plain.
  std::string unnamed;
};

// Takes over every download the engine starts in `session` (the viewer's save
// button, for one). Only a download that the user started with a press in
// its window goes on; the user then chooses where it goes in the save dialog,
// which offers the file types of `dialog` and proposes a plain file name (see
// proposed_download_name()) in the Downloads folder. The bytes take the
// target's place only once complete (see ReplacementFile). A failure is told
// in a message dialog: `failure_text` and why.
void save_downloads(WebKitNetworkSession* session, std::string failure_text, SaveFileRequest dialog,
                    DownloadNames names, WindowOfView window_of);

}  // namespace shell
