#include "web_context.hpp"

#include "../origin.hpp"
#include "../stage_times.hpp"
#include "network_block.hpp"

namespace shell {
namespace {

gchar* cache_dir_of(const std::string& identifier) {
  return g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
}

}  // namespace

void prepare_web_engine(const std::string& identifier, bool closed, std::string_view network_rules) {
  g_autofree gchar* cache_dir = cache_dir_of(identifier);
  if (closed) begin_network_filter(cache_dir, network_rules);
}

namespace {

// Every web process ends once its own memory, as the engine counts it, passes
// kWebProcessMemoryLimitMiB: a document that inflates a stream without end
// costs its process, not the machine. The engine looks every
// kMemoryPollSeconds; each look costs an idle process 10 to 20 ms of its main
// thread, and a document that fills memory as fast as it can was measured to
// climb about 130 MiB a second in between. Below nine tenths of the bound the
// engine does nothing, so an honest document (the biggest measured used a
// quarter of it) is never asked to give memory back. The engine gives the
// process's windows their own death (see CrashRecovery).
constexpr guint kMemoryPollSeconds = 5;

WebKitWebContext* make_context() {
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMiB);
  // Each threshold must lie between its neighbours as they stand: from the
  // top down.
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_strict_threshold(memory, 0.95);
  webkit_memory_pressure_settings_set_conservative_threshold(memory, 0.9);
  webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryPollSeconds);
  return WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
}

}  // namespace

WebEngine make_web_engine(const std::string& identifier, const std::string& language, bool software_only,
                          bool closed, std::string_view network_rules) {
  g_autofree gchar* cache_dir = cache_dir_of(identifier);
  WebEngine engine;
  // Nothing a page or a document's viewer stores outlives the instance: the
  // program keeps no history, and no document leaves anything behind.
  engine.session = webkit_network_session_new_ephemeral();
  if (closed) {
    Result<WebKitUserContentFilter*> filter = close_network(engine.session, cache_dir, network_rules);
    if (filter) engine.network_filter = filter.value();
    else engine.uncontained = filter.error().message;
  }

  engine.context = make_context();
  // Local documents only: no memory is spent caching pages of the web.
  webkit_web_context_set_cache_model(engine.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Pages read their language from navigator.language, the engine's viewer
  // its controls' too, which would otherwise follow the process's locale.
  if (!language.empty()) {
    const char* const languages[] = {language.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(engine.context, languages);
  }
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(engine.context);
  for (std::string_view scheme : {kPageScheme, kFileScheme}) {
    const std::string name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }

  engine.settings = webkit_settings_new();
  // Off by default too; a name looked up is a message to the network.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  webkit_settings_set_enable_dns_prefetching(engine.settings, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (software_only) {
    webkit_settings_set_hardware_acceleration_policy(engine.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  watch_web_processes(engine.context);
  mark_stage("web-context-made");
  return engine;
}

}  // namespace shell
