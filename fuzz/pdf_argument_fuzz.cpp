// Launch arguments as anyone could pass them: the extension test never fails
// badly, and selection never picks element 0 or an argument it cannot name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf_argument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)host::has_pdf_extension(text);
  // Selection asks the file system; only names that cannot exist are tried.
  if (text.find('/') == std::string::npos && text.size() < 200) {
    const std::string missing = "/nonexistent-vellix-fuzz/" + text;
    if (host::select_pdf_argument({missing, missing})) std::abort();
  }
  return 0;
}
