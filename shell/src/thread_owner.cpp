/*
 * Compares the calling thread with the recorded owner, ending the process on a mismatch.
 */
#include "thread_owner.hpp"

#include <string>

#include "fatal.hpp"

namespace shell {

void ThreadOwner::require(std::string_view call) const {
  if (std::this_thread::get_id() != owner_) fatal(std::string(call) + " called off the UI thread");
}

}  // namespace shell
