#include "file_scheme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "../fatal.hpp"
#include "../file_request.hpp"
#include "../origin.hpp"
#include "../stage_times.hpp"
#include "byte_range.hpp"
#include "file_range_stream.hpp"
#include "scheme_response.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

struct FileServer {
  const Config* config;
  bool granted_only;
  WindowOfView window_of;
  const EmbeddedViewer* viewer;
  ShellOf shell;
};

std::optional<std::string> request_header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Custom schemes bypass the engine's own origin checks, so the handler makes
// its own: only the application's page, the frame it embeds the file in, and
// the frames of the engine's viewer of that file may read local files; a
// document of any other origin inside them may not.
bool asked_by_app(const RequestSource& source, WebKitWebView* view, std::string_view reader) {
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  if (page == nullptr || !is_app_origin(page)) return false;
  return asked_by_app_page(source, reader);
}

std::string guessed_type(const std::string& path) {
  g_autofree gchar* content_type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  g_autofree gchar* mime = g_content_type_get_mime_type(content_type);
  return mime != nullptr ? mime : "";
}

void refuse_with(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& readable_by) {
  finish_with_status(request, status, reason, file_response_headers(readable_by));
}

// What the viewer of embedded documents asked to be given in place of the
// document's own bytes.
void serve_in_place(WebKitURISchemeRequest* request, const std::string& bytes, const std::string& type,
                    const std::string& readable_by, const std::string& label) {
  g_autoptr(GBytes) data = g_bytes_new(bytes.data(), bytes.size());
  trace("file stub served to " + label);
  finish_request(request, 200, "OK", type, g_memory_input_stream_new_from_bytes(data),
                 static_cast<gint64>(bytes.size()), file_response_headers(readable_by));
}

void serve_file(WebKitURISchemeRequest* request, const FileServer& server) {
  mark_stage("file-requested");
  const Config& config = *server.config;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const RequestSource source{request_header(request, "Origin"), request_header(request, "Referer")};
  const bool asks_for_range = request_header(request, "Range").has_value();
  // The viewer may read, with its own origin, the file it was handed.
  const std::string_view reader = server.viewer->origin;
  const std::string readable = readable_by(source.origin, reader);
  auto refuse = [&](int status, const char* reason) { refuse_with(request, status, reason, readable); };
  if (!asked_by_app(source, view, reader)) return refuse(403, "Forbidden");
  std::optional<std::string> path = file_url_path(webkit_uri_scheme_request_get_uri(request));
  if (!path) return refuse(400, "Bad Request");
  // A frame's own load names no requester, and the engine does not say which
  // frame asks, so the grant alone keeps a frame that a document's script
  // made from reading anything but the file already on show.
  WebWindow* window = server.window_of(view);
  const std::optional<FileGrant> none;
  FileScope::Decision scoped;
  auto resolve = [&](const std::string& asked) { return scoped = config.file_scope.resolve(asked); };
  switch (answer_file_request(*path, window != nullptr ? window->granted_file() : none, !server.granted_only,
                              resolve)) {
    case FileAnswer::kServe:
      break;
    case FileAnswer::kBadRequest:
      return refuse(400, "Bad Request");
    case FileAnswer::kNotFound:
      return refuse(404, "Not Found");
    case FileAnswer::kForbidden:
      return refuse(403, "Forbidden");
  }
  // O_NONBLOCK: a FIFO named like a document must not hang the UI thread.
  const int fd = open(scoped.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refuse(403, "Forbidden");
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return refuse(404, "Not Found");
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (window != nullptr) window->note_document_activity();
  const std::string type = served_content_type(guessed_type(scoped.path), config.file_types);
  if (server.viewer->answer_load && is_document_load(source, asks_for_range)) {
    const DocumentLoad load{webkit_uri_scheme_request_get_uri(request), size, type};
    if (auto answer = server.viewer->answer_load(load, server.shell())) {
      close(fd);
      return serve_in_place(request, *answer, type, readable, window != nullptr ? window->label() : "");
    }
  }
  const RangeRequest range = requested_range(webkit_uri_scheme_request_get_http_headers(request), size);
  Headers headers = file_response_headers(readable);
  headers.emplace_back("Accept-Ranges", "bytes");
  if (range.kind == RangeKind::kUnsatisfiable) {
    close(fd);
    headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    finish_with_status(request, 416, "Range Not Satisfiable", headers);
    return;
  }
  const ByteRange bytes = range.range;
  const bool partial = range.kind == RangeKind::kPartial;
  if (partial) {
    headers.emplace_back("Content-Range", "bytes " + std::to_string(bytes.first) + "-" +
                                              std::to_string(bytes.first + bytes.length - 1) + "/" +
                                              std::to_string(size));
  }
  trace("file bytes served: " + std::to_string(bytes.length) + " to " + (window != nullptr ? window->label() : "") +
             " as " + type);
  finish_request(request, partial ? 206 : 200, partial ? "Partial Content" : "OK",
                 type, file_range_stream_new(fd, bytes.first, bytes.length), static_cast<gint64>(bytes.length), headers);
}

}  // namespace

void register_file_scheme(WebKitWebContext* context, const Config* config, bool granted_only, WindowOfView window_of,
                          const EmbeddedViewer* viewer, ShellOf shell) {
  webkit_web_context_register_uri_scheme(
      context, std::string(kFileScheme).c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        guard_callback([&] { serve_file(request, *static_cast<const FileServer*>(data)); });
      },
      new FileServer{config, granted_only, std::move(window_of), viewer, std::move(shell)},
      [](gpointer data) { delete static_cast<FileServer*>(data); });
}

}  // namespace shell
