#include "shell/test_switches.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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
  // One write, so that lines of several threads never mix.
  const std::string line = "shell: " + std::string(event) + "\n";
  (void)!write(STDERR_FILENO, line.data(), line.size());
}

void hold_for_test(std::string_view moment) {
  if (!test_switch(moment)) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string base = std::string(runtime != nullptr ? runtime : "/tmp") + "/" + std::string(moment);
  const int held = open((base + ".held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (held >= 0) close(held);
  // The test releases the moment whenever it likes; only its file ends the wait.
  while (access((base + ".release").c_str(), F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace shell
