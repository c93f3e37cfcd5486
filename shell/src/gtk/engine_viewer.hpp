#pragma once

#include <string>
#include <string_view>

#include <webkit/webkit.h>

namespace shell {

// Facts of the engine's built-in PDF viewer, which the engine shows in frames
// of its own inside an embedded document, and which the shell neither wrote
// nor can update.

// The origin of the viewer's frames, and a pattern that matches them.
inline constexpr std::string_view kEngineViewerOrigin = "webkit-pdfjs-viewer://pdfjs";
inline constexpr const char* kEngineViewerFrames = "webkit-pdfjs-viewer://*/*";
// The copies that its save button hands to the engine as downloads are blobs
// of that origin.
inline constexpr std::string_view kEngineViewerBlobPrefix = "blob:webkit-pdfjs-viewer://pdfjs/";
// The name it gives a download of the document it shows, which it was handed
// as bytes and so knows by no name of its own.
inline constexpr std::string_view kEngineViewerDocumentName = "document.pdf";

// Places the viewer's guard in every frame of the viewer that `content`
// serves: it keeps the viewer from running any of a document's code.
void guard_engine_viewer(WebKitUserContentManager* content);

}  // namespace shell
