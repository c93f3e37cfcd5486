#include "open_site.hpp"

#include <string>

#include "os_error.hpp"

namespace host {

CommandResult open_site(const shell::Handle& shell) {
  auto opened = shell.open_uri(std::string(kSiteAddress));
  if (opened) return nlohmann::json();
  const shell::Error& error = opened.error();
  return shell::Error{"Bağlantı açılamadı: " +
                      (error.os_error != 0 ? describe_os_error(error.os_error) : error.message)};
}

}  // namespace host
