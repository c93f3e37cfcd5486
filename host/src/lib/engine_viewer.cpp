#include "engine_viewer.hpp"

#include <mutex>

#include "embedded.hpp"

namespace host {
namespace {

// A pattern of the engine's user-script allow lists for the viewer's frames.
constexpr std::string_view kViewerFrames = "webkit-pdfjs-viewer://*/*";

// The name the viewer gives a download of the document it shows, which it was
// handed as bytes and so knows by no name of its own.
constexpr std::string_view kViewerDocumentName = "document.pdf";

constexpr std::string_view kPdfType = "application/pdf";

// The first line of every stub, which a viewer started ahead of its document
// is given at once.
constexpr std::string_view kStubStart = "%PDF-1.7\n";

// Versions the range feed was tested with; any other keeps the engine's own
// way of reading the whole file, so that an update of the engine may slow the
// program but never break it.
constexpr std::string_view kRangeReadingVersions[] = {"4.1.392"};

// The viewer's library declares its version a quarter of the way into its
// 0.6 MB; the engine keeps it compressed, so it is read only that far.
constexpr std::string_view kViewerLibrary = "/org/webkit/pdfjs/build/pdf.mjs";
constexpr std::string_view kVersionDeclaration = "const version = \"";
constexpr std::size_t kVersionWithin = 256 * 1024;

bool known_version_reads_by_range(const shell::Handle& shell) {
  static std::once_flag read;
  static bool by_range = false;
  std::call_once(read, [&] { by_range = reads_by_range(viewer_version(shell)); });
  return by_range;
}

}  // namespace

std::string_view viewer_guard_script() {
  return viewer_guard_source();
}

std::string_view viewer_start_script() {
  return viewer_start_source();
}

std::string_view viewer_thumbnails_script() {
  return viewer_thumbnails_source();
}

std::string_view viewer_worker_script() {
  return viewer_worker_source();
}

std::string_view viewer_range_script() {
  return viewer_range_source();
}

std::string_view viewer_keys_script() {
  return viewer_keys_source();
}

std::string range_feed_stub(std::uint64_t size, std::string_view url, bool broken) {
  return std::string(kStubStart) + "% range-feed " + std::to_string(size) + " " + std::string(url) + (broken ? " broken" : "") +
         "\n%%EOF\n";
}

bool reads_by_range(std::string_view version) {
  for (std::string_view known : kRangeReadingVersions) {
    if (version == known) return true;
  }
  return false;
}

std::string viewer_version(const shell::Handle& shell) {
  const std::optional<std::string> library = shell.resource_text(kViewerLibrary, kVersionWithin);
  if (!library) return {};
  const std::size_t at = library->find(kVersionDeclaration);
  if (at == std::string::npos) return {};
  const std::size_t begin = at + kVersionDeclaration.size();
  const std::size_t end = library->find('"', begin);
  if (end == std::string::npos || end - begin >= 32) return {};
  return library->substr(begin, end - begin);
}

std::optional<std::string> answer_by_range(const shell::DocumentLoad& load, const shell::Handle& shell, bool broken) {
  if (load.content_type != kPdfType || !known_version_reads_by_range(shell)) return std::nullopt;
  return range_feed_stub(load.size, load.url, broken);
}

shell::EmbeddedViewer engine_viewer() {
  shell::EmbeddedViewer viewer;
  viewer.origin = kViewerOrigin;
  viewer.frames = kViewerFrames;
  // The feed sits in every viewer, inert unless its document's load was
  // answered with a stub.
  viewer.scripts = {std::string(viewer_guard_script()), std::string(viewer_start_script()),
                    std::string(viewer_thumbnails_script()), std::string(viewer_worker_script()),
                    std::string(viewer_range_script()), std::string(viewer_keys_script())};
  viewer.document_name = kViewerDocumentName;
  // Read beside the start, which it would hold up.
  viewer.prepare = [](const shell::Handle& shell) { known_version_reads_by_range(shell); };
  viewer.answer_load = [](const shell::DocumentLoad& load, const shell::Handle& shell) {
    return answer_by_range(load, shell);
  };
  // Only the feed's stub can follow a start given ahead of the file.
  viewer.answers_ahead = known_version_reads_by_range;
  viewer.ready_prefix = kStubStart;
  viewer.ready_type = kPdfType;
  return viewer;
}

}  // namespace host
