#include "viewer_report.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

#include "commands.hpp"
#include "document_window.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace support {

nlohmann::json viewer_report(shell::EmbeddedViewer viewer, const std::string& probe,
                             const std::vector<std::string>& options) {
  viewer.scripts.push_back(probe);
  WebSession session{{{}, {}, {}, host::dispatch_command, std::move(viewer)}};
  TempDir dir;
  const std::string pdf = make_sample_pdf(dir, "belge.pdf", options);
  host::open_document_window(session.handle(), std::nullopt);
  EXPECT_TRUE(session.wait_for("pdf-0", "typeof loadPdf === 'function'"));
  session.eval("pdf-0",
               "addEventListener('message', (event) => {\n"
               "  if (event.data?.report !== undefined) window.report = event.data.report;\n"
               "});\n"
               "loadPdf(" + nlohmann::json(pdf).dump() + ");\nreturn null;");
  EXPECT_TRUE(session.wait_for("pdf-0", "window.report !== undefined", std::chrono::seconds(60)));
  return session.eval("pdf-0", "return window.report ?? null;");
}

}  // namespace support
