#include "app.hpp"
#include "embedded.hpp"

namespace host {
namespace {

std::string_view config_file(std::string_view key) {
  for (const shell::EmbeddedFile& file : config_files()) {
    if (file.key == key) return file.bytes;
  }
  return {};
}

}  // namespace

shell::AppContext app_context() {
  return {config_file("/app.json"), config_file("/capabilities.json"), page_files(), icon_theme().front().bytes};
}

}  // namespace host
