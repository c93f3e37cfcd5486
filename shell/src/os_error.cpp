#include "shell/process.hpp"

#include <string.h>

namespace shell {

std::string describe_os_error(int code) {
  char buffer[256] = {};
  // The GNU strerror_r names unknown codes itself ("Unknown error 9999").
  std::string message = strerror_r(code, buffer, sizeof buffer);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\t' || message.back() == '\n' ||
                              message.back() == '\r')) {
    message.pop_back();
  }
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace shell
