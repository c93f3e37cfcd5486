// What a very large local file costs: the PDF check of a 2 GiB sparse file,
// and a page reading 512 MiB of it through its file URL, with the growth of
// this process's resident memory (it serves the stream) at its peak and
// once the read is cancelled.
//   file_stream
// Run it on a private display (tests/support/run-in-session.sh).
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "file_check.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr off_t kSize = off_t{2} << 30;
constexpr std::int64_t kReadBytes = std::int64_t{512} << 20;

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
};

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

long long elapsed_us(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
}

}  // namespace

int main() {
  support::TempDir dir;
  const std::string path = dir.write("big.pdf", "%PDF-");
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || ftruncate(fd, kSize) != 0) return 1;
  close(fd);

  const auto check_start = Clock::now();
  const bool checked = host::check_file(path).ok();
  const long long check_us = elapsed_us(check_start);

  support::WebSession session{{kPages, {}, {}, {}}};
  shell::WindowOptions options;
  options.label = "w";
  options.inner_size = {400, 300};
  if (!session.handle().create_window(options) || !session.wait_for("w", "window.__SHELL__")) return 1;

  struct Peak {
    long kib;
  } peak{resident_kib()};
  const long before = peak.kib;
  const guint sampler = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Peak*>(data);
        p->kib = std::max(p->kib, resident_kib());
        return G_SOURCE_CONTINUE;
      },
      &peak);
  const auto read_start = Clock::now();
  const nlohmann::json got =
      session.eval("w", support::streamed_read_script(path, kReadBytes), std::chrono::seconds(120))["total"];
  const long long read_us = elapsed_us(read_start);
  g_source_remove(sampler);
  session.spin_for(std::chrono::seconds(1));

  const double mib = static_cast<double>(got.is_number() ? got.get<std::int64_t>() : 0) / (1 << 20);
  std::printf("check_file, 2 GiB sparse file: %s in %lld us\n", checked ? "passed" : "FAILED", check_us);
  std::printf("read through the file URL: %.0f MiB in %lld ms (%.0f MiB/s)\n", mib, read_us / 1000,
              mib / (static_cast<double>(read_us) / 1e6));
  std::printf("resident growth of the serving process: peak %ld KiB, kept %ld KiB\n", peak.kib - before,
              resident_kib() - before);
  return 0;
}
