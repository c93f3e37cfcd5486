#include "engine_viewer.hpp"

#include <gio/gio.h>

#include "../shell_scripts.hpp"

namespace shell {
namespace {

// Versions of the viewer the range feed was tested with; any other keeps the
// engine's own way of reading the whole file, which is slow but sure.
constexpr std::string_view kRangeReadingVersions[] = {"4.1.392"};

constexpr const char* kViewerLibrary = "/org/webkit/pdfjs/build/pdf.mjs";
// The library's version, declared a quarter of the way into it. The resource
// is compressed, so it is read only as far as that.
constexpr std::string_view kVersionDeclaration = "const version = \"";

void add_viewer_script(WebKitUserContentManager* content, std::string_view key) {
  const char* const allow[] = {kEngineViewerFrames, nullptr};
  const std::string source(shell_script(key));
  // In the page's own world, ahead of the viewer's scripts, in every frame:
  // the viewer lives in frames inside the application's page.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

std::string engine_viewer_version() {
  GInputStream* library = g_resources_open_stream(kViewerLibrary, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (library == nullptr) return {};
  std::string text;
  std::string version;
  char chunk[16 * 1024];
  while (version.empty()) {
    const gssize count = g_input_stream_read(library, chunk, sizeof chunk, nullptr, nullptr);
    if (count <= 0) break;
    text.append(chunk, static_cast<std::size_t>(count));
    const std::size_t at = text.find(kVersionDeclaration);
    if (at == std::string::npos) continue;
    const std::size_t begin = at + kVersionDeclaration.size();
    const std::size_t end = text.find('"', begin);
    if (end == std::string::npos) continue;
    if (end - begin < 32) version = text.substr(begin, end - begin);
    break;
  }
  g_object_unref(library);
  return version;
}

bool is_engine_viewer_blob(std::string_view uri) {
  constexpr std::string_view kBlob = "blob:";
  if (!uri.starts_with(kBlob)) return false;
  uri.remove_prefix(kBlob.size());
  return uri.starts_with(kEngineViewerOrigin) && uri.substr(kEngineViewerOrigin.size()).starts_with('/');
}

bool engine_viewer_reads_by_range(std::string_view version) {
  for (std::string_view known : kRangeReadingVersions) {
    if (version == known) return true;
  }
  return false;
}

void guard_engine_viewer(WebKitUserContentManager* content) {
  add_viewer_script(content, "/viewer_guard.js");
}

void feed_engine_viewer_by_range(WebKitUserContentManager* content) {
  add_viewer_script(content, "/viewer_range.js");
}

}  // namespace shell
