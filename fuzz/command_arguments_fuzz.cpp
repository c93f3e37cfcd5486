// The arguments a page passes to a command: taking "path" from them never
// throws, and gives a text only when the arguments hold one under "path".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/command.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nlohmann::json arguments = nlohmann::json::parse(data, data + size, nullptr, false);
  if (arguments.is_discarded()) return 0;
  int answers = 0;
  {
    shell::CommandCall call("check_file", arguments, "pdf-0", shell::Handle(nullptr),
                            [&answers](bool, nlohmann::json) { ++answers; });
    auto path = call.string_argument("path");
    const bool holds_text = arguments.is_object() && arguments.contains("path") && arguments["path"].is_string();
    if (path.ok() != holds_text) std::abort();
  }
  if (answers != 1) std::abort();  // released unanswered, it answered once
  return 0;
}
