#pragma once

#include <string>
#include <string_view>

#include <webkit/webkit.h>

namespace shell {

// Facts of the engine's built-in PDF viewer, which the engine shows in frames
// of its own inside an embedded document, and which the shell neither wrote
// nor can update.

// The type of what the viewer shows.
inline constexpr std::string_view kEngineViewerType = "application/pdf";
// The origin of the viewer's frames, and a pattern of user scripts' allow
// lists that matches them.
inline constexpr std::string_view kEngineViewerOrigin = "webkit-pdfjs-viewer://pdfjs";
inline constexpr const char* kEngineViewerFrames = "webkit-pdfjs-viewer://*/*";

// Whether `uri` is a blob of that origin, as the copies are that its save
// button hands to the engine as downloads.
bool is_engine_viewer_blob(std::string_view uri);

// The name it gives a download of the document it shows, which it was handed
// as bytes and so knows by no name of its own.
inline constexpr std::string_view kEngineViewerDocumentName = "document.pdf";

// The version of the viewer that the engine bundles, read from the engine's
// own resources; empty when it cannot be read.
std::string engine_viewer_version();

// Whether the viewer of `version` is one whose interface the shell's range
// feed was written for and tested with.
bool engine_viewer_reads_by_range(std::string_view version);

// Places the viewer's guard in every frame of the viewer that `content`
// serves: it keeps the viewer from running any of a document's code.
void guard_engine_viewer(WebKitUserContentManager* content);

// Makes the viewer in the frames that `content` serves read the documents it
// shows by range, from the stub the file scheme answers their embedded
// document's own load with (see js/viewer_range.js).
void feed_engine_viewer_by_range(WebKitUserContentManager* content);

}  // namespace shell
