#include "process_end.hpp"

#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define SHELL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SHELL_LEAK_CHECK 1
#endif
#endif

#ifdef SHELL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace shell {

void end_process(int status) {
  std::fflush(nullptr);
#ifdef SHELL_LEAK_CHECK
  // Ends the process with the sanitizer's own status if it finds a leak.
  __lsan_do_leak_check();
#endif
  _exit(status);
}

}  // namespace shell
