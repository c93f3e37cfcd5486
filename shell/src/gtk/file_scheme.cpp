#include "file_scheme.hpp"

#include <gio/gunixinputstream.h>
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <string>

#include "../fatal.hpp"
#include "../file_request.hpp"
#include "../origin.hpp"
#include "../stage_times.hpp"
#include "byte_range.hpp"
#include "file_range_stream.hpp"
#include "off_thread.hpp"
#include "scheme_response.hpp"
#include "served_file.hpp"
#include "shell/tasks.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

struct FileServer {
  const Config* config;
  bool granted_only;
  const WindowRegistry* windows;
  const EmbeddedViewer* viewer;
  ShellOf shell;
};

// A request on its way to the file system and back. What serving it needs of
// what only the UI thread may touch is read there first, by value; the
// request itself is finished there only.
struct Serving {
  std::shared_ptr<WebKitURISchemeRequest> request;
  std::string label;     // of the window that asks; empty: none
  std::string readable;  // the origin that may read the answer
  std::optional<std::string> range;  // the request's Range header
  ServedFile served;
  // What the viewer of embedded documents asked to be given in place of the
  // document's own bytes.
  std::optional<std::string> in_place;
  // The range asked for, read beforehand when it is small.
  std::shared_ptr<GBytes> ahead;
};

// A viewer reading by range asks for a few hundred KiB at a time.
constexpr std::uint64_t kReadAheadLimit = 1024 * 1024;

std::shared_ptr<WebKitURISchemeRequest> held(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  return {request, [](WebKitURISchemeRequest* released) { g_object_unref(released); }};
}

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

void refuse_with(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& readable_by) {
  finish_with_status(request, status, reason, file_response_headers(readable_by));
}

RangeRequest range_of(const std::optional<std::string>& header, std::uint64_t size) {
  g_autoptr(SoupMessageHeaders) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  if (header) soup_message_headers_replace(headers, "Range", header->c_str());
  return requested_range(headers, size);
}

// Off the UI thread, with the file open.
void read_ahead(Serving& serving) {
  const RangeRequest range = range_of(serving.range, serving.served.size);
  if (range.kind != RangeKind::kPartial || range.range.length > kReadAheadLimit) return;
  GBytes* bytes = read_file_range(serving.served.file.get(), range.range.first, range.range.length);
  if (bytes != nullptr) serving.ahead = {bytes, g_bytes_unref};
}

GInputStream* stream_of(Serving& serving, const ByteRange& bytes) {
  if (serving.ahead && g_bytes_get_size(serving.ahead.get()) == bytes.length) {
    mark_stage("file-served");
    return g_memory_input_stream_new_from_bytes(serving.ahead.get());
  }
  return file_range_stream_new(serving.served.file.release(), bytes.first, bytes.length);
}

void serve_in_place(WebKitURISchemeRequest* request, const std::string& bytes, const std::string& type,
                    const std::string& readable_by, const std::string& label) {
  g_autoptr(GBytes) data = g_bytes_new(bytes.data(), bytes.size());
  trace("file stub served to " + label);
  finish_request(request, 200, "OK", type, g_memory_input_stream_new_from_bytes(data),
                 static_cast<gint64>(bytes.size()), file_response_headers(readable_by));
}

// The request of a window that has closed is never finished: its view is gone.
void drop(const std::string& label) {
  trace("file request dropped: " + label + " closed");
}

// Back on the UI thread: answers the request as the file system decided.
void answer(Serving& serving, const FileServer& server) {
  WebWindow* window = serving.label.empty() ? nullptr : server.windows->find(serving.label);
  if (!serving.label.empty() && window == nullptr) return drop(serving.label);
  WebKitURISchemeRequest* request = serving.request.get();
  ServedFile& served = serving.served;
  if (served.refusal != 0) return refuse_with(request, served.refusal, served.reason, serving.readable);
  if (window != nullptr) window->note_document_activity();
  if (serving.in_place) return serve_in_place(request, *serving.in_place, served.type, serving.readable, serving.label);
  const RangeRequest range = range_of(serving.range, served.size);
  Headers headers = file_response_headers(serving.readable);
  headers.emplace_back("Accept-Ranges", "bytes");
  if (range.kind == RangeKind::kUnsatisfiable) {
    headers.emplace_back("Content-Range", "bytes */" + std::to_string(served.size));
    finish_with_status(request, 416, "Range Not Satisfiable", headers);
    return;
  }
  const ByteRange bytes = range.range;
  const bool partial = range.kind == RangeKind::kPartial;
  if (partial) {
    headers.emplace_back("Content-Range", "bytes " + std::to_string(bytes.first) + "-" +
                                              std::to_string(bytes.first + bytes.length - 1) + "/" +
                                              std::to_string(served.size));
  }
  trace("file bytes served: " + std::to_string(bytes.length) + " from " + std::to_string(bytes.first) + " to " +
        serving.label + " as " + served.type);
  finish_request(request, partial ? 206 : 200, partial ? "Partial Content" : "OK", served.type,
                 stream_of(serving, bytes), static_cast<gint64>(bytes.length), headers);
}

// Off the UI thread: the held rest of what starts the viewer, for the file
// `grant` names, or nothing when it is not to be served, which leaves the
// viewer with no document.
void give_next_file(int held, const FileGrant& grant, const FileServer& server, const Handle& shell) {
  const Config& config = *server.config;
  const ServedFile served =
      find_served_file(grant.asked, grant, !server.granted_only, config.file_scope, config.file_types);
  if (served.refusal != 0) return;
  const std::optional<std::string> answer =
      server.viewer->answer_load(DocumentLoad{file_url_of(grant.asked), served.size, served.type}, shell);
  const std::string& prefix = server.viewer->ready_prefix;
  if (!answer || !answer->starts_with(prefix)) return;
  std::string_view rest = std::string_view(*answer).substr(prefix.size());
  while (!rest.empty()) {
    // A frame let go meanwhile has closed its end: no signal, just an error.
    const ssize_t sent = send(held, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// A frame started the viewer ahead of its window's next file: its load is
// answered at once with the start of the viewer's answer, and the rest,
// written through a socket, follows as the window is granted its next file.
// Only its window's latest token, once, from a frame's own load.
void hold_for_next_file(WebKitURISchemeRequest* request, const FileServer& server, WebWindow* window,
                        bool document_load, const std::string& token, const std::string& readable) {
  if (window == nullptr || !document_load || !window->take_next_file_token(token)) {
    return refuse_with(request, 403, "Forbidden", readable);
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return refuse_with(request, 500, "Internal Server Error", readable);
  }
  auto held = std::make_shared<Descriptor>(ends[1]);
  const std::string& prefix = server.viewer->ready_prefix;
  (void)send(held->get(), prefix.data(), prefix.size(), MSG_NOSIGNAL);
  trace("file load held for " + window->label());
  finish_request(request, 200, "OK", server.viewer->ready_type, g_unix_input_stream_new(ends[0], TRUE), -1,
                 file_response_headers(readable));
  // Called by the window itself, which a launch may have relabelled since.
  window->on_next_file([held, &server, window](const FileGrant& grant) {
    trace("held file load given to " + window->label());
    run_detached([held, grant, &server, shell = server.shell()] { give_next_file(held->get(), grant, server, shell); });
  });
}

void serve_file(WebKitURISchemeRequest* request, const FileServer& server) {
  mark_stage("file-requested");
  const Config& config = *server.config;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const RequestSource source{request_header(request, "Origin"), request_header(request, "Referer")};
  std::optional<std::string> range = request_header(request, "Range");
  const bool asks_for_range = range.has_value();
  // The viewer may read, with its own origin, the file it was handed.
  const std::string_view reader = server.viewer->origin;
  const std::string readable = readable_by(source.origin, reader);
  if (!asked_by_app(source, view, reader)) return refuse_with(request, 403, "Forbidden", readable);
  const std::string url = webkit_uri_scheme_request_get_uri(request);
  WebWindow* window = server.windows->of_view(view);
  const bool document_load = server.viewer->answer_load && is_document_load(source, asks_for_range);
  if (std::optional<std::string> token = next_file_token(url)) {
    return hold_for_next_file(request, server, window, document_load, *token, readable);
  }
  std::optional<std::string> path = file_url_path(url);
  if (!path) return refuse_with(request, 400, "Bad Request", readable);
  // A frame's own load names no requester, and the engine does not say which
  // frame asks, so the grant alone keeps a frame that a document's script
  // made from reading anything but the file already on show.
  auto serving =
      std::make_shared<Serving>(Serving{held(request), window != nullptr ? window->label() : "", readable,
                                        std::move(range), {}, {}, {}});
  // The file may lie on a mount that has stopped answering, and the
  // viewer's answer may wait for what it reads beside the start: neither
  // holds up the UI thread, and so any other window.
  run_off_ui_thread(
      [serving, asked = std::move(*path),
       grant = window != nullptr ? window->granted_file() : std::optional<FileGrant>(),
       unchecked = !server.granted_only, scope = config.file_scope, types = config.file_types, document_load,
       viewer = server.viewer, shell = server.shell(), url] {
        ServedFile& served = serving->served;
        served = find_served_file(asked, grant, unchecked, scope, types);
        if (served.refusal != 0) return;
        if (!document_load) return read_ahead(*serving);
        serving->in_place = viewer->answer_load(DocumentLoad{url, served.size, served.type}, shell);
        if (serving->in_place) served.file = Descriptor();
      },
      [serving, &server] { answer(*serving, server); }, window != nullptr ? window->work() : nullptr,
      [serving] { drop(serving->label); });
}

}  // namespace

void register_file_scheme(WebKitWebContext* context, const Config* config, bool granted_only,
                          const WindowRegistry* windows, const EmbeddedViewer* viewer, ShellOf shell) {
  webkit_web_context_register_uri_scheme(
      context, std::string(kFileScheme).c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        guard_callback([&] { serve_file(request, *static_cast<const FileServer*>(data)); });
      },
      new FileServer{config, granted_only, windows, viewer, std::move(shell)},
      [](gpointer data) { delete static_cast<FileServer*>(data); });
}

}  // namespace shell
