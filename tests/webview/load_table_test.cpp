// Where a load can get to, asked from each kind of document a window holds:
// the application's page, the engine's viewer showing a document, a frame
// and a worker that a script in the viewer makes (the viewer's own worker,
// started with its frame, is of the same origin). None reaches the network,
// and a local file is read only by the page that was given its URL.
//
// The viewer's guard is switched off here, so that the font of the shown
// document can run the asking script inside the viewer's frame.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "hostile_font_pdf.hpp"
#include "loopback_listener.hpp"
#include "paths.hpp"
#include "engine_viewer.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

// The page collects what the documents inside it report.
constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", R"(<!DOCTYPE html><html><body style="margin:0">
      <script>
        window.reports = {};
        addEventListener('message', (event) => {
          if (event.data && event.data.from) window.reports[event.data.from] = event.data.results;
        });
      </script></body></html>)"},
};

// Tries every load of the table in `scope` (a window) and gives what each got:
// "reached" or "opened" for the network (an answer of any kind, however
// opaque), the HTTP status for a local file, and "refused" when nothing
// came back.
std::string try_loads_function(const std::string& server, const std::string& granted_url,
                               const std::string& other_url) {
  const std::string socket = "ws" + server.substr(4);
  return "async function tryLoads(scope) {\n"
         "  const reach = (url) => scope.fetch(url, { mode: 'no-cors' }).then(() => 'reached', () => 'refused');\n"
         "  const status = (url) => scope.fetch(url).then((r) => r.status, () => 'refused');\n"
         "  const socket = (url) => new Promise((done) => {\n"
         "    try { const ws = new scope.WebSocket(url); ws.onopen = () => done('opened'); ws.onerror = () => done('refused'); }\n"
         "    catch (e) { done('refused'); } });\n"
         "  return { http: await reach('" + server + "/http'),\n"
         "           https: await reach('" + "https" + server.substr(4) + "/https'),\n"
         "           ws: await socket('" + socket + "/ws'),\n"
         "           granted: await status('" + granted_url + "'),\n"
         "           other: await status('" + other_url + "') };\n"
         "}\n";
}

TEST(LoadTable, NoDocumentReachesTheNetworkAndOnlyThePageReadsItsFile) {
  shell::EmbeddedViewer unguarded = host::engine_viewer();
  std::erase(unguarded.scripts, std::string(host::viewer_guard_script()));
  support::WebSession session{{kPages, {}, {}, {}, std::move(unguarded)}};
  support::TempDir dir;
  support::LoopbackListener listener;
  const std::string other = dir.write("başka.txt", "başka");
  const std::string other_url = "app-file://localhost/" + support::encode_uri_component(other);
  const std::string pdf_path = dir.path() + "/belge.pdf";
  const std::string granted_url = "app-file://localhost/" + support::encode_uri_component(pdf_path);
  const std::string loads = try_loads_function(listener.address(), granted_url, other_url);
  // In the viewer's frame, in a frame it makes, which has no address of its
  // own and so the viewer's origin, and in a worker it makes, which reads no file.
  dir.write("belge.pdf",
            support::hostile_font_pdf(loads +
                                      "(async () => {\n"
                                      "  top.postMessage({ from: 'viewer', results: await tryLoads(window) }, '*');\n"
                                      "  const frame = document.createElement('iframe');\n"
                                      "  document.body.appendChild(frame);\n"
                                      "  top.postMessage({ from: 'made', results: await tryLoads(frame.contentWindow) }, '*');\n"
                                      "  const code = tryLoads.toString() + ' tryLoads(self).then((r) => postMessage(r));';\n"
                                      "  const worker = new Worker(URL.createObjectURL(new Blob([code])));\n"
                                      "  worker.onmessage = (event) => top.postMessage({ from: 'worker', results: event.data }, '*');\n"
                                      "})();"));

  shell::WindowOptions options;
  options.label = "w";
  options.inner_size = {800, 600};
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "window.reports"));
  EXPECT_EQ(session.eval("w", "return await __SHELL__.fileUrl(" + json(pdf_path).dump() + ");"), granted_url);
  const json page = session.eval("w", loads + "return await tryLoads(window);");
  session.eval("w",
               "const embed = document.createElement('embed');\n"
               "embed.type = 'application/pdf';\n"
               "embed.style.cssText = 'width:100vw;height:100vh;border:0';\n"
               "embed.src = " + json(granted_url).dump() + ";\n"
               "document.body.appendChild(embed);\n"
               "return null;");
  ASSERT_TRUE(session.wait_for("w", "window.reports.viewer && window.reports.made && window.reports.worker",
                               std::chrono::seconds(40)));
  const json reports = session.eval("w", "return window.reports;");

  // The viewer reads the file it shows by range, with its own origin; a
  // frame it makes names no viewer's page as its referrer, and reads nothing.
  const json no_network = {{"http", "refused"}, {"https", "refused"}, {"ws", "refused"}};
  auto with_files = [&](json granted, json another) {
    json row = no_network;
    row["granted"] = std::move(granted);
    row["other"] = std::move(another);
    return row;
  };
  EXPECT_EQ(page, with_files(200, 403));
  EXPECT_EQ(reports["viewer"], with_files(200, 403));
  EXPECT_EQ(reports["made"], with_files(403, 403));
  EXPECT_EQ(reports["worker"], with_files(403, 403));
  EXPECT_TRUE(listener.requests().empty()) << listener.requests().front();
}

}  // namespace
