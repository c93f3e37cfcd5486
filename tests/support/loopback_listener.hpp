#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

// A small HTTP server on 127.0.0.1 that answers every request with an empty
// 204 and remembers each request line: it shows whether anything on the
// machine tried to reach out.
class LoopbackListener {
 public:
  LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();

  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string address() const;
  std::vector<std::string> requests() const;
  // Every byte that any request brought, in order: lines, headers and bodies.
  std::string received() const;

 private:
  void serve();

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::string received_;
  std::thread thread_;
};

}  // namespace support
