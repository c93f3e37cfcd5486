#include "launch_watch.hpp"

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

#include "figures.hpp"
#include "files.hpp"

namespace bench {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t program_windows(support::Display& display) {
  std::size_t count = 0;
  for (const auto& window : display.windows()) {
    if (window.title == "Vellix" || window.title.ends_with(" — Vellix")) ++count;
  }
  return count;
}

double children_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  // The total only grows, so a launch's share is the difference between readings before and after
  // it.
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Documents::Documents(const char* source) {
  if (source == nullptr) return;
  bytes_ = support::read_bytes(source);
  // Empty bytes make make() fall back to sample PDFs, so an empty or unreadable source must stop
  // here.
  if (bytes_.empty()) throw std::runtime_error(std::string("cannot read ") + source);
}

std::string Documents::make(const std::string& name) const {
  return bytes_.empty() ? support::make_sample_pdf(dir_, name) : dir_.write(name, bytes_);
}

support::Process launch(const std::string& pdf) {
  return support::Process({{support::vellix_binary(), pdf}, {}, {}});
}

support::Process launch_switched(const std::string& pdf, const std::string& switches) {
  return support::Process({{support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", switches}}, {}});
}

std::optional<Timing> watch(support::Display& display, support::Process& process, const std::string& name,
                            std::size_t windows_before, Clock::time_point start, bool wait_for_end) {
  Timing timing;
  const std::string title = name + " — Vellix";
  const bool done = poll_until([&] {
    if (wait_for_end && timing.ended < 0 && !process.running()) timing.ended = ms_since(start);
    // With one window already open, the second one sets this time; the test for a negative value
    // keeps the first sighting.
    if (timing.window < 0 && program_windows(display) > windows_before) timing.window = ms_since(start);
    if (timing.drawn < 0) {
      const auto titled = display.windows_titled(title);
      if (!titled.empty() && timing.document < 0) timing.document = ms_since(start);
      // The time before the screenshot: the page was drawn before it.
      const double before_capture = ms_since(start);
      if (!titled.empty() && page_drawn(display, titled.front())) timing.drawn = before_capture;
    }
    // `document` needs no test, since `drawn` is set only after a titled window has set it.
    return timing.window >= 0 && timing.drawn >= 0 && (!wait_for_end || timing.ended >= 0);
  });
  if (!done) return std::nullopt;
  return timing;
}

void end_instance(support::Display& display, support::Process& instance) {
  instance.signal(SIGKILL);
  (void)instance.wait_for_exit(std::chrono::seconds(10));
  // Counts every window of the program, so another instance's window would hold this up until the
  // 60 s timeout, which goes unreported.
  poll_until([&] { return program_windows(display) == 0; });
}

}  // namespace bench
