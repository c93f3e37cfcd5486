// The engine's viewer opens its document in the worker that the program
// started with the viewer's frame, and that worker is told, as the viewer's
// own would be, to compile nothing of the document into code. Without the
// program's worker script the viewer starts a worker of its own: the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine_viewer.hpp"
#include "viewer_report.hpp"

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
    top.postMessage({ report: {
      handed: handed instanceof Worker,
      readInIt: handed !== null && app.pdfLoadingTask._worker.port === handed,
      evalSupported: app.pdfDocument._transport._params.isEvalSupported,
    } }, '*');
  }, 20);
})();
)";

// Placed before the probe where the worker starts: the viewer opens its
// document only once the worker has been handed over, which a busy machine
// may otherwise let come too late, when the viewer rightly starts its own.
constexpr const char* kInTime = R"(
(() => {
  if (location.pathname !== '/web/viewer.html') return;
  document.addEventListener('webviewerloaded', () => {
    const app = window.PDFViewerApplication;
    const open = app.open;
    app.open = function (...args) {
      return new Promise((resolve) => {
        const look = setInterval(() => {
          if (window.PDFViewerApplicationOptions.get('workerPort') === null) return;
          clearInterval(look);
          resolve(open.apply(this, args));
        }, 20);
      });
    };
  }, { capture: true, once: true });
})();
)";

enum class EarlyWorker { kStarts, kNone, kNeverStarts };

json probe_of(EarlyWorker early) {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  const auto script = std::find(viewer.scripts.begin(), viewer.scripts.end(), std::string(host::viewer_worker_script()));
  EXPECT_NE(script, viewer.scripts.end());
  if (early == EarlyWorker::kNone) viewer.scripts.erase(script);
  if (early == EarlyWorker::kNeverStarts) {
    // A module that cannot be loaded: the worker fails and never says it is
    // ready.
    const std::string module = "/build/pdf.worker.mjs";
    script->replace(script->find(module), module.size(), "/build/gone.mjs");
  }
  if (early == EarlyWorker::kStarts) viewer.scripts.emplace_back(kInTime);
  return support::viewer_report(std::move(viewer), kProbe);
}

TEST(ViewerWorker, TheViewerReadsItsDocumentInTheWorkerStartedWithItsFrame) {
  EXPECT_EQ(probe_of(EarlyWorker::kStarts), (json{{"handed", true}, {"readInIt", true}, {"evalSupported", false}}));
}

// Without the script the viewer starts its own, under the same options.
TEST(ViewerWorker, WithoutTheScriptTheViewerStartsItsOwnUnderTheSameOptions) {
  EXPECT_EQ(probe_of(EarlyWorker::kNone), (json{{"handed", false}, {"readInIt", false}, {"evalSupported", false}}));
}

// A worker that never says it is ready is not handed over: the viewer starts
// its own and opens its document all the same, where it would otherwise wait
// on the broken worker for ever.
TEST(ViewerWorker, AWorkerThatNeverStartsIsNotHandedOver) {
  EXPECT_EQ(probe_of(EarlyWorker::kNeverStarts), (json{{"handed", false}, {"readInIt", false}, {"evalSupported", false}}));
}

}  // namespace
