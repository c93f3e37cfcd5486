// The program exactly as users run it, but for the switches of the tests' own
// named in VELLIX_TEST_SWITCHES, separated by commas, and for the language of
// its configuration, which VELLIX_TEST_LANGUAGE replaces when it is set.
//   trace                      the shell's moments, as "shell: <event>" lines on standard error
//   hold-launch-before-answer  a later launch held before the instance answers it, and
//   hold-launch-after-answer   after: "<moment>.held" appears in XDG_RUNTIME_DIR, and the
//                              launch goes on once the test makes "<moment>.release" there
//   network-open               no block between the pages and the network
//   network-filter-broken      a content filter of rules the engine cannot compile
//   files-ungranted            a window reads any file, not only the one it was granted
//   one-web-process            every window in the first web process
//   viewer-unguarded           no guard in the engine viewer's frames
//   viewer-guard-broken        a guard that cannot be set up (support/guard_breaker.js)
//   viewer-worker-late         the viewer starts its worker itself, as it opens a document
//   viewer-version-unknown     the viewer taken for one the range feed was not made for
//   range-feed-broken          a stub whose take-over fails
//   no-window-ahead            no window made ahead of later launches
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app.hpp"
#include "engine_viewer.hpp"
#include "shell/tasks.hpp"
#include "tuning.hpp"

namespace support {
std::string_view guard_breaker_source();
}  // namespace support

namespace {

bool switched(std::string_view name) {
  const char* listed = std::getenv("VELLIX_TEST_SWITCHES");
  std::string_view rest = listed != nullptr ? listed : "";
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

void write_trace(std::string_view event) {
  // One write, so that lines of several threads never mix.
  const std::string line = "shell: " + std::string(event) + "\n";
  (void)!write(STDERR_FILENO, line.data(), line.size());
}

// Makes "<moment>.held", waits on a thread of its own until the test makes
// "<moment>.release", then goes on on the UI thread; the loop runs meanwhile.
void hold_until_released(std::string_view moment, std::function<void()> then) {
  if (!switched(moment)) return then();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string base = std::string(runtime != nullptr ? runtime : "/tmp") + "/" + std::string(moment);
  shell::run_detached([base, then = std::move(then)] {
    const int held = open((base + ".held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (held >= 0) close(held);
    while (access((base + ".release").c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(then), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  });
}

shell::Tuning switched_tuning() {
  shell::Tuning tuning;
  if (switched("trace")) tuning.watch = write_trace;
  tuning.hold = hold_until_released;
  tuning.close_network = !switched("network-open");
  if (switched("network-filter-broken")) tuning.network_rules = "these are no rules";
  tuning.grant_files = !switched("files-ungranted");
  if (switched("one-web-process")) tuning.windows_per_process = std::numeric_limits<int>::max();
  return tuning;
}

shell::EmbeddedViewer switched_viewer() {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  if (switched("viewer-unguarded")) std::erase(viewer.scripts, std::string(host::viewer_guard_script()));
  if (switched("viewer-guard-broken")) {
    viewer.scripts.insert(viewer.scripts.begin(), std::string(support::guard_breaker_source()));
  }
  if (switched("viewer-worker-late")) std::erase(viewer.scripts, std::string(host::viewer_worker_script()));
  if (switched("viewer-version-unknown")) {
    viewer.answer_load = nullptr;
    viewer.answers_ahead = [](const shell::Handle&) { return false; };
  }
  if (switched("range-feed-broken")) {
    viewer.answer_load = [](const shell::DocumentLoad& load, const shell::Handle& shell) {
      return host::answer_by_range(load, shell, true);
    };
  }
  return viewer;
}

}  // namespace

int main() {
  shell::AppContext context = host::app_context();
  std::string configuration;
  if (const char* language = std::getenv("VELLIX_TEST_LANGUAGE")) {
    nlohmann::json config = nlohmann::json::parse(context.configuration);
    config["language"] = language;
    configuration = config.dump();
    context.configuration = configuration;
  }
  shell::Builder builder = host::program_builder();
  builder.embedded_viewer(switched_viewer());
  if (switched("no-window-ahead")) builder.window_ahead({});
  shell::tune(builder, switched_tuning());
  host::run_app(context, std::move(builder));
}
