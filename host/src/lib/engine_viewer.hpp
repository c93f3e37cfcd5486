#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/embedded_viewer.hpp"
#include "shell/handle.hpp"

namespace host {

// The web engine's built-in PDF viewer, which draws every document the page
// embeds, in frames of its own inside the page. The program neither wrote nor
// can update it: it keeps it from running any of a document's code, and
// feeds it the document by range where it is of a version the feed was made
// for.

// The origin of the viewer's frames.
inline constexpr std::string_view kViewerOrigin = "webkit-pdfjs-viewer://pdfjs";

// The scripts placed in the viewer's frames ahead of its own (host/viewer/):
// the guard, which keeps it from running a document's code, the start, which
// holds the viewer back until its stylesheet is in, the thumbnails, made as
// the sidebar first opens, the worker, started with the frame, and the range
// feed, which opens a document from the stub below.
std::string_view viewer_guard_script();
std::string_view viewer_start_script();
std::string_view viewer_thumbnails_script();
std::string_view viewer_worker_script();
std::string_view viewer_range_script();
// The viewer's keyboard and its word to the page: see host/viewer/viewer_keys.js.
std::string_view viewer_keys_script();

// What the embedded document's own load is answered with when the viewer
// reads it by range: the first line of a PDF, then one that names the file's
// size and URL, and with `broken` a word that makes the feed's take-over fail.
std::string range_feed_stub(std::uint64_t size, std::string_view url, bool broken = false);

// Whether the viewer of `version` is one whose interface the range feed was
// written for and tested with.
bool reads_by_range(std::string_view version);

// The version of the viewer the engine bundles, read from the engine's own
// resources; empty when it cannot be read.
std::string viewer_version(const shell::Handle& shell);

// A PDF's own load answered with a stub, where the engine's viewer reads by
// range; none otherwise. The viewer's version is read once.
std::optional<std::string> answer_by_range(const shell::DocumentLoad& load, const shell::Handle& shell,
                                           bool broken = false);

// The viewer as the shell is told of it: guarded, and fed by range.
shell::EmbeddedViewer engine_viewer();

}  // namespace host
