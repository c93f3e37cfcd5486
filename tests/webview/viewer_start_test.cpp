// The engine's viewer, when it starts before its stylesheet is in, waits for
// the sheet and shows its document; left to itself it gives up and stays
// blank, as a busy machine now and then made it do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine_viewer.hpp"
#include "viewer_report.hpp"

namespace {

using nlohmann::json;

// Placed after the program's scripts in the viewer's frames. The viewer's
// stylesheet is taken out as it is parsed and put back, still to load, as the
// viewer makes its views; the page is told whether page 1 was drawn or why
// the viewer gave up.
constexpr const char* kLateSheet = R"(
(() => {
  if (location.pathname !== '/web/viewer.html') return;
  let sheet = null;
  new MutationObserver((changes, observer) => {
    sheet = document.querySelector('link[rel="stylesheet"]');
    if (sheet === null) return;
    observer.disconnect();
    sheet.remove();
  }).observe(document, { childList: true, subtree: true });
  document.addEventListener('webviewerloaded', () => {
    const app = window.PDFViewerApplication;
    const makeViews = app._initializeViewerComponents;
    app._initializeViewerComponents = function (...args) {
      document.head.append(sheet);
      return makeViews.apply(this, args);
    };
  }, { capture: true, once: true });
  const tell = (report) => top.postMessage({ report }, '*');
  addEventListener('unhandledrejection', (event) => tell(String(event.reason?.message ?? event.reason)));
  const look = setInterval(() => {
    if (window.PDFViewerApplication?.pdfViewer?.getPageView(0)?.renderingState !== 3) return;
    clearInterval(look);
    tell('drawn');
  }, 20);
})();
)";

json outcome_with(bool viewer_start_script) {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  const auto script = std::find(viewer.scripts.begin(), viewer.scripts.end(), std::string(host::viewer_start_script()));
  EXPECT_NE(script, viewer.scripts.end());
  if (!viewer_start_script) viewer.scripts.erase(script);
  return support::viewer_report(std::move(viewer), kLateSheet);
}

TEST(ViewerStart, AViewerAheadOfItsStylesheetWaitsForItAndDrawsItsDocument) {
  EXPECT_EQ(outcome_with(true), json("drawn"));
}

// The control: the same late sheet without the program's script.
TEST(ViewerStart, WithoutTheScriptTheViewerGivesUp) {
  EXPECT_EQ(outcome_with(false), json("The `container` must be absolutely positioned."));
}

}  // namespace
