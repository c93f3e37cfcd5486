// Calls from a page through the bridge, with the program's commands and its
// capability set: every call gets one answer, as text when it fails, bad
// arguments included; answers may come from any thread; other origins reach
// nothing; and a document window's page may name its window but not move,
// resize, hide or close it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "commands.hpp"
#include "document_window.hpp"
#include "paths.hpp"
#include "settle_script.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;
using support::settle_script;

struct Call {
  std::string name;
  std::string window;
};

class Bridge : public ::testing::Test {
 protected:
  bool handle(shell::CommandCall& call) {
    calls.push_back({call.name(), call.window_label()});
    const std::string& name = call.name();
    if (!name.starts_with("threaded_")) return host::dispatch_command(call);
    // The answer comes later, from a thread of its own.
    workers.emplace_back([name, moved = std::move(call)]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (name == "threaded_resolve") moved.resolve({{"echo", moved.arguments()}});
      if (name == "threaded_reject") moved.reject("from a worker");
      // threaded_drop: released unanswered.
    });
    return true;
  }

  void open_windows(int count) {
    ASSERT_TRUE(support::open_empty_document_windows(session, count));
  }

  std::vector<Call> calls;
  support::WebSession session{{{}, {}, {}, [this](shell::CommandCall& call) { return handle(call); }}};
  support::TempDir dir;
  std::vector<std::jthread> workers;  // joined first, while the session lives
};

TEST_F(Bridge, RejectsACallItCannotRunWithTheShellsOwnText) {
  open_windows(1);
  struct Case {
    const char* call;
    const char* prefix;
  };
  const Case cases[] = {
      {"__SHELL__.invoke('check_file')", "invalid arguments for command \"check_file\""},
      {"__SHELL__.invoke('check_file', { path: 5 })", "invalid arguments for command \"check_file\""},
      {"__SHELL__.invoke('check_file', null)", "invalid arguments for command \"check_file\""},
      {"__SHELL__.invoke('check_file', ['/a.pdf'])", "invalid arguments for command \"check_file\""},
      {"__SHELL__.invoke('Check_File', { path: '/a.pdf' })", "unknown command \"Check_File\""},
      {"__SHELL__.invoke('no_such_command')", "unknown command \"no_such_command\""},
      {"__SHELL__.invoke('shell:window.no_such_operation')", "unknown command \"shell:window.no_such_operation\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const json got = session.eval("pdf-0", settle_script(c.call));
    EXPECT_EQ(got["state"], "rejected");
    EXPECT_EQ(got["type"], "string");
    EXPECT_TRUE(got["value"].is_string() && got["value"].get<std::string>().starts_with(c.prefix)) << got;
  }
}

// The page's world speaks to the bridge through DOM events that any script
// of the page can send; a request the bridge cannot read is answered too.
TEST_F(Bridge, AnswersARequestItCannotRead) {
  open_windows(1);
  for (const char* request : {"{not json", "[1, 2]", "{\"args\": {}}", "\"check_file\""}) {
    SCOPED_TRACE(request);
    const json got = session.eval(
        "pdf-0",
        "const reply = new Promise((done) => document.addEventListener('__shell:reply', (event) => {\n"
        "  const message = JSON.parse(event.detail);\n"
        "  if (message.id === 7001) done(message);\n"
        "}));\n"
        "document.dispatchEvent(new CustomEvent('__shell:call', { detail: '7001\\n' + " + json(request).dump() + " }));\n"
        "return await Promise.race([reply, new Promise((done) => setTimeout(() => done('unanswered'), 5000))]);");
    EXPECT_EQ(got, json({{"id", 7001}, {"ok", false}, {"error", "malformed call"}}));
  }
}

TEST_F(Bridge, AnswersFromAWorkerThreadReachThePage) {
  open_windows(1);
  struct Case {
    const char* command;
    json settled;
  };
  const Case cases[] = {
      {"threaded_resolve", {{"state", "fulfilled"}, {"value", {{"echo", {{"n", 7}, {"s", "ğ"}}}}}}},
      {"threaded_reject", {{"state", "rejected"}, {"type", "string"}, {"value", "from a worker"}}},
      {"threaded_drop",
       {{"state", "rejected"}, {"type", "string"}, {"value", "command \"threaded_drop\" gave no answer"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(session.eval("pdf-0", settle_script("__SHELL__.invoke('" + std::string(c.command) + "', { n: 7, s: 'ğ' })")),
              c.settled);
  }
}

// A page of the application's origin, loaded into a frame, that tries every
// way it could have to the shell and then reports what it found.
constexpr std::string_view kProbePage = R"(<!DOCTYPE html><script>
  const call = (id) => new CustomEvent('__shell:call',
      { detail: id + '\n' + JSON.stringify({ command: 'from_frame', args: {} }) });
  const seen = { api: typeof window.__SHELL__, handler: typeof window.webkit?.messageHandlers?.shell };
  document.dispatchEvent(call(901));
  window.webkit?.messageHandlers?.shell?.postMessage(JSON.stringify({ command: 'from_frame', args: {} }));
  try { parent.document.dispatchEvent(call(902)); seen.parentDocument = 'reached'; }
  catch { seen.parentDocument = 'refused'; }
  try { parent.__SHELL__.invoke('from_frame'); seen.parentApi = 'reached'; } catch { seen.parentApi = 'refused'; }
  parent.postMessage(seen, '*');
</script>)";

constexpr std::array kProbePages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
    support::EmbeddedFile{"/probe.html", kProbePage},
};

// The same probe in a frame of the page's own origin, where it must get
// through (the page's frames are the page's own), and in a sandboxed frame,
// whose origin is another: there it must reach nothing.
TEST(BridgeFrames, OnlyTheApplicationsOwnOriginReachesTheShell) {
  std::vector<std::string> calls;
  support::WebSession session{{kProbePages, {}, {}, [&](shell::CommandCall& call) {
                                 calls.push_back(call.name());
                                 return false;
                               }}};
  shell::WindowOptions options;
  options.label = "w";
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  // The page's own call after the probe's report reaches the shell after
  // every call the probe made: the calls seen by its answer are all of them.
  auto probe = [&](const std::string& sandbox) {
    calls.clear();
    const json seen = session.eval(
        "w",
        "const report = new Promise((done) => addEventListener('message', (event) => done(event.data), { once: true }));\n"
        "const frame = document.createElement('iframe');\n" +
            sandbox +
            "frame.src = 'probe.html';\n"
            "document.body.appendChild(frame);\n"
            "const seen = await report;\n"
            "frame.remove();\n"
            "await __SHELL__.invoke('ping').catch(() => {});\n"
            "return seen;");
    return std::pair(seen, calls);
  };

  const auto [own, own_calls] = probe("");
  EXPECT_EQ(own, json({{"api", "undefined"}, {"handler", "undefined"}, {"parentDocument", "reached"},
                       {"parentApi", "reached"}}));
  EXPECT_EQ(own_calls, (std::vector<std::string>{"from_frame", "from_frame", "ping"}));

  const auto [other, other_calls] = probe("frame.sandbox = 'allow-scripts';\n");
  EXPECT_EQ(other, json({{"api", "undefined"}, {"handler", "undefined"}, {"parentDocument", "refused"},
                         {"parentApi", "refused"}}));
  EXPECT_EQ(other_calls, std::vector<std::string>{"ping"});
}

TEST_F(Bridge, DocumentWindowPageMayNameItsWindow) {
  open_windows(1);
  const std::string title = "Başlık — <deneme> & \"ğüşıöç\"";
  EXPECT_EQ(session.eval("pdf-0", settle_script("__SHELL__.currentWindow().setTitle(" + json(title).dump() + ")")),
            json({{"state", "fulfilled"}, {"value", nullptr}}));
  EXPECT_EQ(session.eval("pdf-0", "return await __SHELL__.currentWindow().title();"), title);
  support::Display display;
  EXPECT_TRUE(session.spin_until([&] { return display.windows_titled(title).size() == 1; }));
}

TEST_F(Bridge, DocumentWindowPageMayNotMoveResizeMinimiseHideOrCloseItsWindow) {
  open_windows(1);
  struct Case {
    const char* call;
    const char* command;
    const char* permission;
  };
  const Case cases[] = {
      {"setSize(500, 400)", "shell:window.set_size", "window.set-size"},
      {"setPosition(10, 10)", "shell:window.set_position", "window.set-position"},
      {"minimize()", "shell:window.minimize", "window.minimize"},
      {"hide()", "shell:window.hide", "window.hide"},
      {"close()", "shell:window.close", "window.close"},
  };
  support::Display display;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(session.eval("pdf-0", settle_script("__SHELL__.currentWindow()." + std::string(c.call))),
              json({{"state", "rejected"},
                    {"type", "string"},
                    {"value", "not allowed: \"" + std::string(c.command) + "\" needs the permission \"" +
                                  c.permission + "\""}}));
    // A request that reaches the X server after anything the refused call
    // could have asked of it: once its title shows, the window would show
    // any change too.
    const std::string mark = std::string("sınandı: ") + c.call;
    session.eval("pdf-0", "await __SHELL__.currentWindow().setTitle(" + json(mark).dump() + "); return null;");
    std::vector<support::WindowInfo> windows;
    ASSERT_TRUE(session.spin_until([&] { return (windows = display.windows_titled(mark)).size() == 1; }));
    EXPECT_EQ(std::pair(windows[0].width, windows[0].height), std::pair(1150, 820));
    EXPECT_EQ(session.eval("pdf-0", "return [innerWidth, innerHeight, await __SHELL__.currentWindow().isVisible()];"),
              json({1150, 820, true}));
  }
}

TEST_F(Bridge, EveryDocumentWindowMayCheckFilesAndNameItself) {
  open_windows(2);
  const std::string sample = support::make_sample_pdf(dir, "a.pdf");
  const std::string missing = dir.path() + "/yok.pdf";
  support::Display display;
  for (const std::string label : {"pdf-0", "pdf-1"}) {
    SCOPED_TRACE(label);
    calls.clear();
    EXPECT_EQ(session.eval(label, settle_script("__SHELL__.invoke('check_file', { path: " + json(sample).dump() + " })")),
              json({{"state", "fulfilled"}, {"value", nullptr}}));
    EXPECT_EQ(session.eval(label, settle_script("__SHELL__.invoke('check_file', { path: " + json(missing).dump() + " })")),
              json({{"state", "rejected"}, {"type", "string"}, {"value", "Dosya bulunamadı: " + missing}}));
    for (const Call& call : calls) EXPECT_EQ(call.window, label);
    EXPECT_EQ(calls.size(), 2u);

    const std::string title = label + " — Vellix";
    EXPECT_EQ(session.eval(label, settle_script("__SHELL__.currentWindow().setTitle(" + json(title).dump() + ")")),
              json({{"state", "fulfilled"}, {"value", nullptr}}));
    EXPECT_TRUE(session.spin_until([&] { return display.windows_titled(title).size() == 1; }));
  }
  EXPECT_EQ(display.windows().size(), 2u);
}

}  // namespace
