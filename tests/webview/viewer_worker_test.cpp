// The engine's viewer opens its document in the worker that the program
// started with the viewer's frame, and that worker is told, as the viewer's
// own would be, to compile nothing of the document into code. Without the
// program's worker script the viewer starts a worker of its own: the control.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands.hpp"
#include "document_window.hpp"
#include "engine_viewer.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

// Placed after the program's scripts in the viewer's frames: once the viewer
// has its document, tells the page which worker it is read in and with what.
constexpr const char* kProbe = R"(
(() => {
  if (location.pathname !== '/web/viewer.html') return;
  const look = setInterval(() => {
    const app = window.PDFViewerApplication;
    if (!app?.pdfDocument) return;
    clearInterval(look);
    const handed = window.PDFViewerApplicationOptions.get('workerPort');
    top.postMessage({ probe: {
      handed: handed instanceof Worker,
      readInIt: handed !== null && app.pdfLoadingTask._worker.port === handed,
      evalSupported: app.pdfDocument._transport._params.isEvalSupported,
    } }, '*');
  }, 20);
})();
)";

json probe_of(bool with_worker_script) {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  if (!with_worker_script) std::erase(viewer.scripts, std::string(host::viewer_worker_script()));
  viewer.scripts.emplace_back(kProbe);
  support::WebSession session{{{}, {}, {}, host::dispatch_command, std::move(viewer)}};
  support::TempDir dir;
  const std::string pdf = support::make_sample_pdf(dir, "belge.pdf");
  host::open_document_window(session.handle(), std::nullopt);
  EXPECT_TRUE(session.wait_for("pdf-0", "typeof loadPdf === 'function'"));
  session.eval("pdf-0",
               "addEventListener('message', (event) => { if (event.data?.probe) window.probe = event.data.probe; });\n"
               "loadPdf(" + json(pdf).dump() + ");\nreturn null;");
  EXPECT_TRUE(session.wait_for("pdf-0", "window.probe !== undefined", std::chrono::seconds(60)));
  return session.eval("pdf-0", "return window.probe ?? null;");
}

TEST(ViewerWorker, TheViewerReadsItsDocumentInTheWorkerStartedWithItsFrame) {
  EXPECT_EQ(probe_of(true), (json{{"handed", true}, {"readInIt", true}, {"evalSupported", false}}));
}

TEST(ViewerWorker, WithoutTheScriptTheViewerStartsItsOwnUnderTheSameOptions) {
  EXPECT_EQ(probe_of(false), (json{{"handed", false}, {"readInIt", false}, {"evalSupported", false}}));
}

}  // namespace
