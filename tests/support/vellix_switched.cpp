// The program exactly as users run it, but for the switches of the tests' own
// named in VELLIX_TEST_SWITCHES, separated by commas (see
// shell/test_switches.hpp).
#include <cstdlib>

#include "app.hpp"

extern "C" const char* shell_test_switches() {
  return std::getenv("VELLIX_TEST_SWITCHES");
}

int main() {
  host::run_app();
}
