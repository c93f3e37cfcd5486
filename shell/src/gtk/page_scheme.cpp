#include "page_scheme.hpp"

#include <string>
#include <string_view>

#include "../fatal.hpp"
#include "../origin.hpp"
#include "app_resources.hpp"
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

// The page's path in the application's origin: "/index.html" for the root.
std::string page_key(const char* path) {
  std::string key = path == nullptr || *path == '\0' || std::string_view(path) == "/" ? "/index.html" : path;
  if (key.front() != '/') key.insert(key.begin(), '/');
  return key;
}

GBytes* find_page(const PageServer& server, const std::string& key) {
  // GLib drops a trailing slash before it looks a path up; no page's address
  // has one.
  if (server.resources == nullptr || key.back() == '/') return nullptr;
  const std::string resource = app_resource_folder(server.config->identifier, "pages") + key;
  return g_resource_lookup_data(server.resources, resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
}

void serve_page(WebKitURISchemeRequest* request, const PageServer& server) {
  const std::string key = page_key(webkit_uri_scheme_request_get_path(request));
  g_autoptr(GBytes) page = is_app_origin(webkit_uri_scheme_request_get_uri(request)) ? find_page(server, key)
                                                                                      : nullptr;
  if (page == nullptr) {
    finish_with_status(request, 404, "Not Found");
    return;
  }
  Headers headers = server.config->extra_headers;
  if (server.config->content_security_policy) {
    headers.emplace_back("Content-Security-Policy", *server.config->content_security_policy);
  }
  // The bytes are the bundle's own; the stream reads them in place.
  const auto size = static_cast<gint64>(g_bytes_get_size(page));
  finish_request(request, 200, "OK", content_type_for(key), g_memory_input_stream_new_from_bytes(page), size,
                 headers);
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
