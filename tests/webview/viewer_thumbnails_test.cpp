// The engine's viewer makes its thumbnails only as its sidebar opens, before
// page 1 is drawn or after; made then, they are drawn and show what the
// viewer told them meanwhile. Without the program's script the viewer makes
// them all before it draws page 1: the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine_viewer.hpp"
#include "viewer_report.hpp"

namespace {

using nlohmann::json;

constexpr int kPages = 40;

// Placed after the program's scripts in the viewer's frames. With `early`,
// as the viewer has laid out its pages and before it draws page 1, it turns
// them, gives the thumbnails labels and opens the sidebar; without, it opens
// the sidebar once page 1 is drawn. It tells the page how many thumbnails
// there were as page 1 was drawn and, once they are all made and the first
// is drawn, what the second shows.
constexpr const char* kProbe = R"(
(() => {
  if (location.pathname !== '/web/viewer.html') return;
  document.addEventListener('webviewerloaded', () => {
    const app = window.PDFViewerApplication;
    app.initializedPromise.then(() => {
      const thumbnails = app.pdfThumbnailViewer;
      let atPage1;
      if (early) {
        app.eventBus.on('pagesinit', () => {
          app.pdfViewer.pagesRotation = 90;
          thumbnails.setPageLabels(Array.from({ length: app.pagesCount }, (_, index) => `s${index + 1}`));
          app.pdfSidebar.open();
        }, { once: true });
      }
      app.eventBus.on('pagerendered', () => {
        atPage1 = thumbnails._thumbnails.length;
        if (!early) app.pdfSidebar.open();
      }, { once: true });
      const look = setInterval(() => {
        const made = thumbnails._thumbnails.length;
        if (atPage1 === undefined || made === 0 || made !== app.pagesCount) return;
        const first = thumbnails.getThumbnail(0);
        if (first.renderingState !== 3) return;
        clearInterval(look);
        const second = thumbnails.getThumbnail(1);
        top.postMessage({ report: {
          atPage1, made, rotation: second.rotation, label: second.pageLabel, firstDrawn: first.renderingState === 3,
        } }, '*');
      }, 20);
    });
  }, { capture: true, once: true });
})();
)";

json probe_of(bool thumbnails_script, bool early) {
  shell::EmbeddedViewer viewer = host::engine_viewer();
  const auto script =
      std::find(viewer.scripts.begin(), viewer.scripts.end(), std::string(host::viewer_thumbnails_script()));
  EXPECT_NE(script, viewer.scripts.end());
  if (!thumbnails_script) viewer.scripts.erase(script);
  const std::string probe =
      std::string("{\nconst early = ") + (early ? "true" : "false") + ";\n" + kProbe + "}\n";
  return support::viewer_report(std::move(viewer), probe, {std::to_string(kPages)});
}

TEST(ViewerThumbnails, AreMadeOnlyAsTheSidebarOpensAfterPage1) {
  EXPECT_EQ(probe_of(true, false),
            (json{{"atPage1", 0}, {"made", kPages}, {"rotation", 0}, {"label", nullptr}, {"firstDrawn", true}}));
}

TEST(ViewerThumbnails, WithoutTheScriptAreAllMadeBeforePage1) {
  EXPECT_EQ(probe_of(false, false).value("atPage1", -1), kPages);
}

TEST(ViewerThumbnails, AreMadeAsTheSidebarOpensBeforePage1AndShowWhatTheViewerToldThemMeanwhile) {
  EXPECT_EQ(probe_of(true, true),
            (json{{"atPage1", kPages}, {"made", kPages}, {"rotation", 90}, {"label", "s2"}, {"firstDrawn", true}}));
}

}  // namespace
