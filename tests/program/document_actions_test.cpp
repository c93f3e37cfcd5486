// What a document asks for by itself as it opens, before anyone has pressed
// anything: its JavaScript's alert, prompt and print, and a named print.
// Nothing shows, and no other window waits for it: a later launch's document
// draws in its own window meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "paths.hpp"
#include "pdf_fixtures.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

struct ActionCase {
  const char* name;
  std::string open_action;
  const char* switches;
  // What the shell tells once the document has done all it asked for: the
  // print refused, or the script's last dialog answered unseen.
  const char* last_sign;
  bool dialogs;  // whether the engine's script dialogs reached the shell
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

const std::string kScript = "/S /JavaScript /JS " +
                            support::pdf_string("app.alert('uyari'); app.response('soru'); this.print({bUI: false});");

class DocumentActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(DocumentActions, ShowNothingAndHoldUpNoOtherWindow) {
  const ActionCase& c = GetParam();
  support::Display display;
  support::TempDir dir;
  const std::string pdf = dir.write("eylemli.pdf", support::action_pdf("/OpenAction << " + c.open_action + " >>"));
  const std::vector<std::pair<std::string, std::string>> env = {{"VELLIX_TEST_SWITCHES", c.switches}};
  support::Process vellix({{support::switched_vellix_binary(), pdf}, env, {}});
  ASSERT_TRUE(support::await_window_titled(display, "eylemli.pdf — Vellix")) << vellix.standard_error();

  const std::string other = support::make_sample_pdf(dir, "diğer.pdf");
  support::Process later({{support::switched_vellix_binary(), other}, env, {}});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  std::vector<support::WindowInfo> second;
  EXPECT_TRUE(support::wait_until([&] {
    second = display.windows_titled("diğer.pdf — Vellix");
    return !second.empty() && display.capture(second[0]).count(support::kSampleColour) > 20000;
  }, 40s)) << "a later launch's document waits for the first";

  EXPECT_TRUE(support::await_events(vellix, c.last_sign, 1, 40s)) << vellix.standard_error();
  EXPECT_EQ(support::count_events(vellix, "script dialog answered") > 0, c.dialogs);
  std::vector<support::WindowInfo> first;
  EXPECT_TRUE(support::wait_until([&] {
    first = display.windows_titled("eylemli.pdf — Vellix");
    return !first.empty() && display.capture(first[0]).count(support::kSampleColour) > 20000;
  }));
  // The two document windows and nothing else: no alert, prompt or print dialog.
  EXPECT_EQ(display.all_windows().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    OpenAction, DocumentActions,
    ::testing::Values(
        // The viewer runs no document JavaScript, but prints when the script
        // would.
        ActionCase{"Script", kScript, "trace", "print refused", false},
        // With the viewer's guard off, the script runs and its dialogs reach
        // the shell; the viewer itself keeps a script's print for a press.
        ActionCase{"ScriptRunning", kScript, "viewer-unguarded,trace", "script dialog answered: soru", true},
        ActionCase{"NamedPrint", "/S /Named /N /Print", "trace", "print refused", false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
