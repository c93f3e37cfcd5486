#pragma once

#include <string_view>
#include <thread>

namespace shell {

// The thread an object was made on, for the calls that may run only there
// (the UI thread's, for the shell): a call from another thread would race the
// event loop, so it ends the process through fatal() instead, naming the call.
class ThreadOwner {
 public:
  void require(std::string_view call) const;

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace shell
