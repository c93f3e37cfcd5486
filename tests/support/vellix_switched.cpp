// The program exactly as users run it, but for the switches of the tests' own
// named in VELLIX_TEST_SWITCHES, separated by commas (see
// shell/test_switches.hpp), and for the language of its configuration, which
// VELLIX_TEST_LANGUAGE replaces when it is set. The switches of the engine's
// viewer change what the program tells the shell of it:
//   viewer-unguarded        no guard in the viewer's frames
//   viewer-version-unknown  the viewer taken for one the range feed was not made for
//   range-feed-broken       a stub whose take-over fails
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app.hpp"
#include "engine_viewer.hpp"
#include "shell/test_switches.hpp"

extern "C" const char* shell_test_switches() {
  return std::getenv("VELLIX_TEST_SWITCHES");
}

namespace {

shell::EmbeddedViewer switched_viewer() {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  if (shell::test_switch("viewer-unguarded")) viewer.scripts = {std::string(host::viewer_range_script())};
  if (shell::test_switch("viewer-version-unknown")) viewer.answer_load = nullptr;
  if (shell::test_switch("range-feed-broken")) {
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
  host::run_app(context, std::move(builder));
}
