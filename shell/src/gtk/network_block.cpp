#include "network_block.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace shell {
namespace {

// The engine's rule syntax knows no alternation: one trigger a scheme.
constexpr std::string_view kNetworkRules = R"([
  {"trigger": {"url-filter": "^https?:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^wss?:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^ftp:"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^file:"}, "action": {"type": "block"}}
])";
constexpr const char* kFilterName = "network";

// A proxy that nothing can be: nobody can listen on port 0, so every
// connection is refused before a byte leaves, and nothing speaks its
// protocol. An address, since a name would be looked up first.
constexpr const char* kProxyToNowhere = "none://127.0.0.1:0";

struct Compiling {
  WebKitUserContentFilter* filter = nullptr;
  GError* error = nullptr;
  bool done = false;
};

// The filter on its way, from begin_network_filter until close_network takes it.
Compiling* pending = nullptr;

}  // namespace

void begin_network_filter(const char* cache_dir, std::string_view rules_instead) {
  if (pending != nullptr) return;
  pending = new Compiling;
  g_autofree gchar* folder = g_build_filename(cache_dir, "filters", nullptr);
  g_autoptr(WebKitUserContentFilterStore) store = webkit_user_content_filter_store_new(folder);
  const std::string_view text = rules_instead.empty() ? kNetworkRules : rules_instead;
  g_autoptr(GBytes) rules = g_bytes_new(text.data(), text.size());
  // The store is kept by the call until it answers.
  webkit_user_content_filter_store_save(
      store, kFilterName, rules, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<Compiling*>(data);
        state->filter =
            webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result,
                                                     &state->error);
        state->done = true;
      },
      pending);
}

Result<WebKitUserContentFilter*> close_network(WebKitNetworkSession* session, const char* cache_dir,
                                               std::string_view rules_instead) {
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(kProxyToNowhere, nullptr);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);

  begin_network_filter(cache_dir, rules_instead);
  // The first page may load nothing before the filter is in place; the
  // engine answers from the main context.
  while (!pending->done) g_main_context_iteration(nullptr, TRUE);
  const Compiling compiling = *pending;
  delete std::exchange(pending, nullptr);
  g_autoptr(GError) error = compiling.error;
  if (compiling.filter != nullptr) return compiling.filter;
  return Error{std::string("the content filter could not be made: ") +
               (error != nullptr ? error->message : "the engine gave no reason")};
}

}  // namespace shell
