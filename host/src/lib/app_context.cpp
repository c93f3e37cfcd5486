/*
 * Joins the three compiled-in texts into the context the shell starts from.
 */
#include "app.hpp"
#include "embedded.hpp"

namespace host {

shell::AppContext app_context() {
  return {configuration(), capabilities(), resources()};
}

}  // namespace host
