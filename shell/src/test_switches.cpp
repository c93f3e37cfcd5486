#include "shell/test_switches.hpp"

#include <cstdio>
#include <string>

namespace shell {

bool test_switch(std::string_view name) {
  if (shell_test_switches == nullptr) return false;
  const char* listed = shell_test_switches();
  std::string_view rest = listed != nullptr ? listed : "";
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

void test_trace(std::string_view event) {
  if (!test_switch("trace")) return;
  const std::string line = "shell: " + std::string(event) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace shell
