/*
 * Prints the message by its length, since a string_view need not end in a null, then aborts.
 */
#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace shell {

void fatal(std::string_view what) {
  std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace shell
