// The document window as the program asks for it: the script that hands the
// page its path, and the options given to a shell that is only a recorder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document_window.hpp"

namespace {

using namespace std::string_literals;

// Checks how a document path becomes a window request. The script table pins the exact JavaScript
// produced for a path, and the fixture then opens windows through a shell handle whose backend
// stores the options it is given and fails at chosen attempts. Tests read the stored options, the
// captured standard error and the global window counter, which is set back to zero before each
// test so that labels start at "pdf-0".
struct ScriptCase {
  const char* name;
  // No path and an empty path stay distinct: nullopt gives the literal null, an empty string gives
  // "".
  std::optional<std::string> path;
  std::string expected;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class InitializationScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(InitializationScript, IsExactly) {
  EXPECT_EQ(host::initialization_script(GetParam().path), GetParam().expected);
}

// Expected texts are mostly raw strings, so \b there is a backslash and a letter, while in the
// path column it is one control byte. The s suffix keeps the bytes after a NUL: without it
// "/a\0b.pdf" would end at "/a". A path that is not valid UTF-8 gives null as a whole, with no
// replacement characters; the bytes ED A0 80 count as invalid because they encode a surrogate.
const ScriptCase kScriptCases[] = {
    {"NoPath", std::nullopt, "window.__PDF_PATH__ = null;"},
    {"Plain", "/home/u/a.pdf", R"(window.__PDF_PATH__ = "/home/u/a.pdf";)"},
    {"Empty", "", R"(window.__PDF_PATH__ = "";)"},
    {"BackslashesDoubled", R"(/a\b\\c.pdf)", R"(window.__PDF_PATH__ = "/a\\b\\\\c.pdf";)"},
    {"DoubleQuotes", R"(/say "hi".pdf)", R"(window.__PDF_PATH__ = "/say \"hi\".pdf";)"},
    {"ShortEscapes", "/\b\t\n\f\r.pdf", R"(window.__PDF_PATH__ = "/\b\t\n\f\r.pdf";)"},
    {"OtherControlsAsHex", "/\x01\x1b\x1f.pdf"s, R"(window.__PDF_PATH__ = "/\u0001\u001b\u001f.pdf";)"},
    {"NulAsHex", "/a\0b.pdf"s, R"(window.__PDF_PATH__ = "/a\u0000b.pdf";)"},
    {"DeleteUnchanged", "/a\x7f.pdf", "window.__PDF_PATH__ = \"/a\x7f.pdf\";"},
    {"TurkishUnescaped", "/ev/Belgeler/Şükrü Çığ İöü.pdf",
     R"(window.__PDF_PATH__ = "/ev/Belgeler/Şükrü Çığ İöü.pdf";)"},
    {"InvalidByte", "/a\xff.pdf", "window.__PDF_PATH__ = null;"},
    {"TruncatedSequence", "/a\xc5", "window.__PDF_PATH__ = null;"},
    {"EncodedSurrogate", "/a\xed\xa0\x80.pdf", "window.__PDF_PATH__ = null;"},
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InitializationScript, ::testing::ValuesIn(kScriptCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Records every window the program asks for and fails the attempts it is told to.
class RecordingBackend : public shell::Backend {
 public:
  std::vector<shell::WindowOptions> requested;
  std::set<std::size_t> failing;  // indices into `requested`

  shell::Result<void> create_window(const shell::WindowOptions& options) override {
    // Stored before the failure check, so that failed attempts are recorded too and the index of
    // this request is size() - 1. With failing = {1}, the second request is the one that fails.
    requested.push_back(options);
    if (failing.contains(requested.size() - 1)) return shell::Error{"no display"};
    return {};
  }
  shell::Result<void> post_task(std::function<void()> task) override {
    // Runs the task before returning, so tests need no event loop and no waiting.
    task();
    return {};
  }
  // The callback is dropped without being called, so a test must not wait for a script's result.
  void evaluate_script(std::string_view, std::string, std::function<void(shell::Result<nlohmann::json>)>) override {}
  void emit(std::string_view, const nlohmann::json&, std::string_view) override {}
  void open_uri(const std::string&, std::function<void(shell::Result<void>)> done) override {
    // Answers with an error before returning, so the callback runs inside the caller's own call.
    done(shell::Error{"no desktop here"});
  }
  void pick_file(const shell::OpenFileRequest&,
                 std::function<void(shell::Result<std::optional<std::string>>)> done) override {
    done(shell::Error{"no dialogs here"});
  }
  std::optional<std::string> resource_text(std::string_view, std::size_t) override { return std::nullopt; }
};

class DocumentWindow : public ::testing::Test {
 protected:
  // The counter is global to the process; without this reset, labels would depend on which tests
  // ran earlier.
  void SetUp() override { host::window_counter = 0; }

  // Opens windows for `paths` in turn and gives what was written to standard error.
  std::string open_all(const std::vector<std::optional<std::string>>& paths) {
    ::testing::internal::CaptureStderr();
    // Capture spans the whole loop, so the returned text holds the messages of all the attempts in
    // order.
    for (const auto& path : paths) host::open_document_window(handle, path);
    return ::testing::internal::GetCapturedStderr();
  }

  // Declared before the handle, which is initialised from it. The fixture keeps its own pointer so
  // that tests can set failures and read requests.
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
  shell::Handle handle{backend};
};

TEST_F(DocumentWindow, AsksForTheDocumentWindowsLook) {
  EXPECT_EQ(open_all({"/home/u/a.pdf"}), "");
  // An ASSERT, since the next line indexes the first request and would read past the end of an
  // empty vector.
  ASSERT_EQ(backend->requested.size(), 1u);
  const shell::WindowOptions& options = backend->requested[0];
  EXPECT_EQ(options.label, "pdf-0");
  EXPECT_EQ(options.title, "Vellix");
  EXPECT_EQ(options.start_page, "index.html");
  EXPECT_EQ(options.inner_size.width, 1150);
  EXPECT_EQ(options.inner_size.height, 820);
  ASSERT_TRUE(options.min_inner_size.has_value());
  EXPECT_EQ(options.min_inner_size->width, 420);
  EXPECT_EQ(options.min_inner_size->height, 320);
  EXPECT_EQ(options.initialization_script, R"(window.__PDF_PATH__ = "/home/u/a.pdf";)");
}

TEST_F(DocumentWindow, WithoutAPathTheScriptSaysNull) {
  EXPECT_EQ(open_all({std::nullopt}), "");
  ASSERT_EQ(backend->requested.size(), 1u);
  EXPECT_EQ(backend->requested[0].initialization_script, "window.__PDF_PATH__ = null;");
}

TEST_F(DocumentWindow, LabelsCountUpAndAFailureStillUsesItsNumber) {
  // Index 1 is "/a.pdf". Its label "pdf-1" is spent although no window opens, so the next window
  // is "pdf-2", "/b.pdf" gets "pdf-3" and the counter ends at 4.
  backend->failing = {1};
  const std::string errors = open_all({std::nullopt, "/a.pdf", std::nullopt, "/b.pdf"});

  EXPECT_EQ(errors, "Pencere açılamadı: no display\n");
  std::vector<std::string> labels;
  for (const auto& options : backend->requested) labels.push_back(options.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"pdf-0", "pdf-1", "pdf-2", "pdf-3"}));
  EXPECT_EQ(backend->requested[3].initialization_script, R"(window.__PDF_PATH__ = "/b.pdf";)");
  EXPECT_EQ(host::window_counter.load(), 4u);
}

TEST_F(DocumentWindow, EveryFailureIsOneLine) {
  // The attempt between the two failures succeeds and writes nothing, so three requests leave
  // exactly two lines.
  backend->failing = {0, 2};
  EXPECT_EQ(open_all({std::nullopt, std::nullopt, std::nullopt}),
            "Pencere açılamadı: no display\nPencere açılamadı: no display\n");
  EXPECT_EQ(backend->requested.size(), 3u);
}

}  // namespace
