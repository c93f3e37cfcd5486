#pragma once

#include <string_view>

namespace shell {

// Built with VELLIX_STAGE_TIMES, the shell's windows' half writes
// "stage <name> <ms>" to standard error the first time a stage of its start is
// reached, in milliseconds since the kernel started the process, so that exec
// and dynamic loading count too. Otherwise every call here is empty and
// compiled away.
#ifdef VELLIX_STAGE_TIMES
void mark_stage(std::string_view name);
// Marks the engine's stages that no call of ours sees: the first web process
// started for `web_context` (a WebKitWebContext), and the first page load of
// `web_view` (a WebKitWebView) started, committed and finished.
void watch_web_processes(void* web_context);
void watch_page_loads(void* web_view);
#else
inline void mark_stage(std::string_view) {}
inline void watch_web_processes(void*) {}
inline void watch_page_loads(void*) {}
#endif

}  // namespace shell
