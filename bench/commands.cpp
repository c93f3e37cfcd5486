// How soon the program's commands answer: the file check of a FIFO, which
// must never wait for a writer, and the check_file and pick_pdf commands,
// each answered from a task of its own. Each figure in microseconds, the
// median of the runs with the lowest and the highest.
//   bench_commands [runs]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "figures.hpp"
#include "file_check.hpp"
#include "paths.hpp"
#include "shell/command.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double microseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A shell whose open dialog is closed at once, choosing nothing.
class ClosedDialogShell : public shell::Backend {
 public:
  shell::Result<void> create_window(const shell::WindowOptions&) override { return shell::Error{"none"}; }
  shell::Result<void> post_task(std::function<void()>) override { return shell::Error{"none"}; }
  void evaluate_script(std::string_view, std::string, std::function<void(shell::Result<json>)>) override {}
  void emit(std::string_view, const json&, std::string_view) override {}
  void open_uri(const std::string&, std::function<void(shell::Result<void>)> done) override {
    done(shell::Error{"none"});
  }
  void pick_file(const shell::OpenFileRequest&,
                 std::function<void(shell::Result<std::optional<std::string>>)> done) override {
    done(std::optional<std::string>());
  }
  std::optional<std::string> resource_text(std::string_view, std::size_t) override { return std::nullopt; }
};

// From the dispatch until the command's answer.
double command_us(const std::string& name, json arguments, const shell::Handle& shell) {
  std::promise<void> answered;
  const auto start = Clock::now();
  {
    shell::CommandCall call(name, std::move(arguments), "pdf-0", shell,
                            [&answered](bool, json) { answered.set_value(); });
    host::dispatch_command(call);
  }
  answered.get_future().wait();
  return microseconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  support::TempDir dir;
  const std::string fifo = dir.path() + "/pipe.pdf";
  const std::string pdf = dir.write("a.pdf", "%PDF-1.7");
  if (mkfifo(fifo.c_str(), 0600) != 0) return 1;

  std::vector<double> empty_fifo, waiting_fifo, check_command, pick_command;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    (void)host::check_file(fifo);
    empty_fifo.push_back(microseconds_since(start));
  }
  // A writer that has sent the signature, which the check leaves unread.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  if (writer < 0 || write(writer, "%PDF-1.7", 8) != 8) return 1;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    (void)host::check_file(fifo);
    waiting_fifo.push_back(microseconds_since(start));
  }
  close(writer);

  const shell::Handle none(nullptr);
  const shell::Handle dialog(std::make_shared<ClosedDialogShell>());
  for (int i = 0; i < runs; ++i) {
    check_command.push_back(command_us("check_file", {{"path", pdf}}, none));
    pick_command.push_back(command_us("pick_pdf", json::object(), dialog));
  }
  bench::print_figure("check_file_fifo_without_writer_us", empty_fifo);
  bench::print_figure("check_file_fifo_with_signature_waiting_us", waiting_fifo);
  bench::print_figure("check_file_command_answered_us", check_command);
  bench::print_figure("pick_pdf_command_answered_us", pick_command);
}
