#include "page_scheme.hpp"

#include <string>
#include <string_view>

#include "../fatal.hpp"
#include "../origin.hpp"
#include "scheme_response.hpp"

namespace shell {
namespace {

// An explicit charset: without one, non-ASCII text in a script reaches the
// engine as Latin-1.
std::string content_type_for(std::string_view key) {
  auto ends = [key](std::string_view suffix) { return key.ends_with(suffix); };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json; charset=utf-8";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  return "application/octet-stream";
}

const EmbeddedFile* find_page(const PageServer& server, std::string_view path) {
  std::string key = path.empty() || path == "/" ? "/index.html" : std::string(path);
  if (key.front() != '/') key.insert(key.begin(), '/');
  for (const EmbeddedFile& file : server.pages) {
    if (file.key == key) return &file;
  }
  return nullptr;
}

void serve_page(WebKitURISchemeRequest* request, const PageServer& server) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const EmbeddedFile* file = is_app_origin(uri) ? find_page(server, webkit_uri_scheme_request_get_path(request))
                                                : nullptr;
  if (file == nullptr) {
    finish_with_status(request, 404, "Not Found");
    return;
  }
  Headers headers = server.config->extra_headers;
  if (server.config->content_security_policy) {
    headers.emplace_back("Content-Security-Policy", *server.config->content_security_policy);
  }
  // The bytes live as long as the program; the stream reads them in place.
  GInputStream* stream = g_memory_input_stream_new_from_data(file->bytes.data(),
                                                             static_cast<gssize>(file->bytes.size()), nullptr);
  finish_request(request, 200, "OK", content_type_for(file->key), stream,
                 static_cast<gint64>(file->bytes.size()), headers);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const PageServer* server) {
  webkit_web_context_register_uri_scheme(
      context, std::string(kPageScheme).c_str(),
      [](WebKitURISchemeRequest* request, gpointer data) {
        guard_callback([&] { serve_page(request, *static_cast<const PageServer*>(data)); });
      },
      const_cast<PageServer*>(server), nullptr);
}

}  // namespace shell
