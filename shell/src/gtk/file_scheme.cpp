#include "file_scheme.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "../byte_range.hpp"
#include "../origin.hpp"
#include "file_range_stream.hpp"
#include "scheme_response.hpp"

namespace shell {
namespace {

// Custom schemes bypass the engine's own origin checks, so the handler makes
// its own: only a page of the application may read local files.
bool asked_by_app_page(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  return page != nullptr && is_app_origin(page);
}

std::string mime_type_for(const std::string& path) {
  gchar* content_type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = g_content_type_get_mime_type(content_type);
  std::string type = mime != nullptr ? mime : "application/octet-stream";
  g_free(mime);
  g_free(content_type);
  return type;
}

std::optional<std::string_view> range_header(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* range = headers != nullptr ? soup_message_headers_get_one(headers, "Range") : nullptr;
  if (range == nullptr) return std::nullopt;
  return std::string_view(range);
}

void serve_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto& config = *static_cast<const Config*>(data);
  // The pages read file URLs across origins, where a response shows the page
  // only the safelisted headers unless it names more.
  const Headers cors = {{"Access-Control-Allow-Origin", std::string(kAppOrigin)},
                        {"Access-Control-Expose-Headers", "Accept-Ranges, Content-Range"}};
  if (!asked_by_app_page(request)) {
    finish_with_status(request, 403, "Forbidden");
    return;
  }
  std::optional<std::string> path = file_url_path(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    finish_with_status(request, 400, "Bad Request", cors);
    return;
  }
  if (!config.file_scope.admits(*path)) {
    finish_with_status(request, 403, "Forbidden", cors);
    return;
  }
  // O_NONBLOCK: a FIFO named like a document must not hang the UI thread.
  int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    finish_with_status(request, missing ? 404 : 403, missing ? "Not Found" : "Forbidden", cors);
    return;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    finish_with_status(request, 404, "Not Found", cors);
    return;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  RangeRequest range = parse_range(range_header(request), size);
  Headers headers = cors;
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
  finish_request(request, partial ? 206 : 200, partial ? "Partial Content" : "OK", mime_type_for(*path),
                 file_range_stream_new(fd, bytes.first, bytes.length), static_cast<gint64>(bytes.length),
                 headers);
}

}  // namespace

void register_file_scheme(WebKitWebContext* context, const Config* config) {
  webkit_web_context_register_uri_scheme(context, std::string(kFileScheme).c_str(), serve_file,
                                         const_cast<Config*>(config), nullptr);
}

}  // namespace shell
