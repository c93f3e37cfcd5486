// A running instance out of descriptors: a launch waits in the socket's
// queue, which stays readable, and the instance tries again now and then
// instead of at once. How much of a core it uses meanwhile, beside the same
// instance at rest.
//   out_of_descriptors <runs>
// Prints one line a figure, "<figure> <median> <min> <max>" over the runs, in
// percent of one core over 5 s:
//   at-rest-cpu              the instance with its one window, drawn, at rest
//   out-of-descriptors-cpu   the same instance with two descriptors to spare
//                            and twenty peers queued on its socket
// Each run ends with a later launch, once the instance has its descriptors
// again, that must show its window. Run it on a private display:
//   tests/support/run-in-session.sh build/bench/bench_out_of_descriptors 5
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures.hpp"
#include "instance_socket.hpp"
#include "paths.hpp"
#include "proc.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kSpan = 5s;

std::size_t descriptors(pid_t pid) {
  return support::descriptor_targets(pid).size();
}

bool shows_page_1(support::Display& display, const std::string& title) {
  const auto windows = display.windows_titled(title);
  return !windows.empty() && bench::page_drawn(display, windows.front());
}

struct Shares {
  double at_rest = 0;
  double out_of_descriptors = 0;
};

// One run, on a fresh instance; none if the instance did not get as far.
std::optional<Shares> measure(support::Display& display, const support::TempDir& dir, int run) {
  const std::string name = "instance-" + std::to_string(run) + ".pdf";
  support::Process instance({{support::vellix_binary(), support::make_sample_pdf(dir, name)}, {}, {}});
  auto fail = [&](const char* what) -> std::optional<Shares> {
    std::string windows;
    for (const support::WindowInfo& window : display.windows()) windows += "  " + window.title + "\n";
    std::fprintf(stderr, "run %d: %s; the windows:\n%s%s", run, what, windows.c_str(), instance.standard_error().c_str());
    return std::nullopt;
  };
  if (!support::wait_until([&] { return shows_page_1(display, name + " — Vellix"); }, 60s)) {
    return fail("page 1 not shown");
  }
  // Drawn, the viewer goes on working for a while.
  if (!support::await_rest(instance.pid())) {
    return fail("the instance did not come to rest");
  }
  Shares shares;
  shares.at_rest = support::cpu_share(instance.pid(), kSpan);

  rlimit normal{};
  if (prlimit(instance.pid(), RLIMIT_NOFILE, nullptr, &normal) != 0) return fail("no limit to read");
  const rlimit low{descriptors(instance.pid()) + 2, normal.rlim_max};
  if (prlimit(instance.pid(), RLIMIT_NOFILE, &low, nullptr) != 0) return fail("no limit to set");
  std::vector<std::unique_ptr<support::SocketPeer>> peers;
  for (int i = 0; i < 20; ++i) {
    if (!peers.emplace_back(std::make_unique<support::SocketPeer>())->connected()) return fail("no connection");
  }
  // It has met the limit once it holds every descriptor it may.
  if (!support::wait_until([&] { return descriptors(instance.pid()) >= low.rlim_cur; })) {
    return fail("the limit was never met");
  }
  shares.out_of_descriptors = support::cpu_share(instance.pid(), kSpan);

  peers.clear();
  if (prlimit(instance.pid(), RLIMIT_NOFILE, &normal, nullptr) != 0) return fail("the limit was not restored");
  const std::string later_name = "later-" + std::to_string(run) + ".pdf";
  support::Process later({{support::vellix_binary(), support::make_sample_pdf(dir, later_name)}, {}, {}});
  if (later.wait_for_exit(30s) != 0 || !support::await_window_titled(display, later_name + " — Vellix")) {
    return fail("a later launch found no instance to take it");
  }
  instance.signal(SIGKILL);
  (void)instance.wait_for_exit(10s);
  support::wait_until([&] { return display.windows().empty(); });
  return shares;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: out_of_descriptors <runs>\n");
    return 2;
  }
  const int runs = std::stoi(argv[1]);
  support::TempDir dir;
  support::Display display;
  std::vector<double> at_rest;
  std::vector<double> out_of_descriptors;
  for (int run = 0; run < runs; ++run) {
    const auto shares = measure(display, dir, run);
    if (!shares) return 1;
    at_rest.push_back(100 * shares->at_rest);
    out_of_descriptors.push_back(100 * shares->out_of_descriptors);
  }
  bench::print_figure("at-rest-cpu", at_rest);
  bench::print_figure("out-of-descriptors-cpu", out_of_descriptors);
  return 0;
}
