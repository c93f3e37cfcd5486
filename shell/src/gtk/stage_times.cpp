#include "../stage_times.hpp"

#include <time.h>
#include <unistd.h>

#include <webkit/webkit.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace shell {
namespace {

// The kernel's start time of this process, on the boot-time clock, in ms.
double process_start_ms() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  // The command name may hold spaces and parentheses; the fields after its
  // last parenthesis start at the third, and the start time is the 22nd.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int number = 3; number < 22; ++number) fields >> field;
  unsigned long long ticks = 0;
  fields >> ticks;
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double boot_clock_ms() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) mark_stage("load-started");
  if (event == WEBKIT_LOAD_COMMITTED) mark_stage("load-committed");
  if (event == WEBKIT_LOAD_FINISHED) mark_stage("load-finished");
}

}  // namespace

void mark_stage(std::string_view name) {
  const double now = boot_clock_ms();
  static const double start = process_start_ms();
  // Stages are marked on the UI thread and on the threads that read served files.
  static std::mutex mutex;
  static std::set<std::string, std::less<>> reached;
  std::lock_guard lock(mutex);
  if (!reached.emplace(name).second) return;
  std::fprintf(stderr, "stage %.*s %.1f\n", static_cast<int>(name.size()), name.data(), now - start);
}

void watch_web_processes(void* web_context) {
  // Emitted as the engine launches a web process, before its first message.
  g_signal_connect(WEBKIT_WEB_CONTEXT(web_context), "initialize-web-process-extensions",
                   G_CALLBACK(+[](WebKitWebContext*, gpointer) { mark_stage("web-process-started"); }), nullptr);
}

void watch_page_loads(void* web_view) {
  g_signal_connect(WEBKIT_WEB_VIEW(web_view), "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace shell
