// The program exactly as users run it, but for the switches of the tests' own
// named in VELLIX_TEST_SWITCHES, separated by commas (see
// shell/test_switches.hpp), and for the language of its configuration, which
// VELLIX_TEST_LANGUAGE replaces when it is set.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "app.hpp"

extern "C" const char* shell_test_switches() {
  return std::getenv("VELLIX_TEST_SWITCHES");
}

int main() {
  shell::AppContext context = host::app_context();
  std::string configuration;
  if (const char* language = std::getenv("VELLIX_TEST_LANGUAGE")) {
    nlohmann::json config = nlohmann::json::parse(context.configuration);
    config["language"] = language;
    configuration = config.dump();
    context.configuration = configuration;
  }
  host::run_app(context);
}
