/*
 * Finds a script by its exact key among the embedded files, ending the process when there is none.
 */
#include "shell_scripts.hpp"

#include <string>

#include "fatal.hpp"

namespace shell {

std::string_view shell_script(std::string_view key) {
  for (const EmbeddedFile& file : shell_scripts()) {
    if (file.key == key) return file.bytes;
  }
  fatal("missing shell script " + std::string(key));
}

}  // namespace shell
