// Which launch argument becomes the document: the extension rules on their
// own, the choice among real files, and a later launch's arguments made
// absolute against its own working directory.
#include "pdf_argument.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "forwarded_arguments.hpp"
#include "paths.hpp"

namespace {

namespace fs = std::filesystem;

struct ExtensionCase {
  const char* path;
  bool expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class PdfExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PdfExtension, JudgesTheLastComponent) {
  EXPECT_EQ(host::has_pdf_extension(GetParam().path), GetParam().expected);
}

const ExtensionCase kExtensionCases[] = {
    // The extension itself, in any case and nothing longer or shorter.
    {"a.pdf", true},
    {"a.PDF", true},
    {"a.Pdf", true},
    {"a.b.pdf", true},
    {"a.pdfx", false},
    {"a.pd", false},
    {"a.pdf.txt", false},
    {"apdf", false},
    {"a.", false},
    {"", false},
    // A leading dot starts a hidden name, not an extension.
    {".pdf", false},
    {"dir/.pdf", false},
    {"x\\.pdf", false},
    // Trailing separators and "." components name the component before them.
    {"a.pdf/", true},
    {"a.pdf//", true},
    {"a.pdf/.", true},
    {"a.pdf/./", true},
    {"a.pdf\\", true},
    {"dir.pdf\\.", true},
    // ".." is a component of its own, with no extension.
    {"a.pdf/..", false},
    {"..", false},
    {"/", false},
    // Both separators end a component.
    {"/home/u/a.pdf", true},
    {"C:\\docs\\a.pdf", true},
    {"a.pdf/b", false},
    {"a.pdf\\b", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PdfExtension, ::testing::ValuesIn(kExtensionCases));

// Every case runs with the working directory inside a folder that holds:
//   doc.pdf upper.PDF mixed.Pdf b.PDF c.pdf   files beginning "%PDF-"
//   notes.pdf a.txt doc.pdfx doc.pd .pdf       files of other text
//   a.pdf\b  x\y.pdf                          names with a backslash in them
//   folder.pdf/                                a directory
//   real/target.pdf  link.pdf -> real/target.pdf  dangling.pdf -> nowhere
//   sub/                                       for paths through ".."
//   bad<U+FFFD>.pdf                            a name with U+FFFD in it
//   <0xFF>.pdf  to-bytes.pdf -> <0xFF>.pdf     a name that is not UTF-8
//   loop.pdf -> loop.pdf                       a link to itself
//   zero.pdf -> /dev/zero  pipe.pdf            a device and a FIFO
struct SelectionCase {
  const char* name;
  std::vector<std::string> arguments;   // "$D" stands for the folder as created
  std::optional<std::string> expected;  // "$R" stands for its canonical path
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

std::string expand(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

class PdfSelection : public ::testing::TestWithParam<SelectionCase> {
 protected:
  void SetUp() override {
    const std::string pdf = "%PDF-1.4\n";
    for (const char* name : {"doc.pdf", "upper.PDF", "mixed.Pdf", "b.PDF", "c.pdf", "real/target.pdf", "a.pdf\\b",
                             "x\\y.pdf", "bad\xEF\xBF\xBD.pdf", "\xFF.pdf"}) {
      dir_.write(name, pdf);
    }
    for (const char* name : {"notes.pdf", "a.txt", "doc.pdfx", "doc.pd", ".pdf"}) dir_.write(name, "notes\n");
    fs::create_directory(dir_.path() + "/folder.pdf");
    fs::create_directory(dir_.path() + "/sub");
    fs::create_symlink("real/target.pdf", dir_.path() + "/link.pdf");
    fs::create_symlink("nowhere.pdf", dir_.path() + "/dangling.pdf");
    fs::create_symlink("\xFF.pdf", dir_.path() + "/to-bytes.pdf");
    fs::create_symlink("loop.pdf", dir_.path() + "/loop.pdf");
    fs::create_symlink("/dev/zero", dir_.path() + "/zero.pdf");
    ASSERT_EQ(mkfifo((dir_.path() + "/pipe.pdf").c_str(), 0600), 0);

    char* resolved = realpath(dir_.path().c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    root_ = resolved;
    std::free(resolved);
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
  }

  void TearDown() override { fs::current_path(previous_); }

  support::TempDir dir_;
  std::string root_;
  fs::path previous_;
};

TEST_P(PdfSelection, PicksTheFirstExistingPdfAfterTheProgram) {
  const SelectionCase& c = GetParam();
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(expand(argument, "$D", dir_.path()));
  std::optional<std::string> expected;
  if (c.expected) expected = expand(*c.expected, "$R", root_);
  EXPECT_EQ(host::select_pdf_argument(arguments), expected);
}

// Longer than any path the system takes, though it leads to c.pdf.
std::string path_of_64_kib() {
  std::string path = "$D";
  while (path.size() < 64 * 1024) path += "/.";
  return path + "/c.pdf";
}

const SelectionCase kSelectionCases[] = {
    {"NoArguments", {}, std::nullopt},
    {"ProgramOnly", {"vellix"}, std::nullopt},
    {"ElementZeroNeverChosen", {"$D/doc.pdf"}, std::nullopt},
    {"ElementZeroSkippedForTheNext", {"$D/doc.pdf", "$D/c.pdf"}, "$R/c.pdf"},
    {"Absolute", {"vellix", "$D/doc.pdf"}, "$R/doc.pdf"},
    {"UpperCaseExtension", {"vellix", "$D/upper.PDF"}, "$R/upper.PDF"},
    {"MixedCaseExtension", {"vellix", "$D/mixed.Pdf"}, "$R/mixed.Pdf"},
    {"LongerExtension", {"vellix", "$D/doc.pdfx"}, std::nullopt},
    {"ShorterExtension", {"vellix", "$D/doc.pd"}, std::nullopt},
    {"DotPdfAloneHasNoExtension", {"vellix", "$D/.pdf"}, std::nullopt},
    {"BackslashEndsTheComponent", {"vellix", "$D/a.pdf\\b"}, std::nullopt},
    {"BackslashBeforeTheName", {"vellix", "$D/x\\y.pdf"}, "$R/x\\y.pdf"},
    {"ContentIsNotExamined", {"vellix", "$D/notes.pdf"}, "$R/notes.pdf"},
    {"MissingThenNext", {"vellix", "$D/missing.pdf", "$D/doc.pdf"}, "$R/doc.pdf"},
    {"DirectorySkipped", {"vellix", "$D/folder.pdf", "$D/c.pdf"}, "$R/c.pdf"},
    {"DirectoryAlone", {"vellix", "$D/folder.pdf"}, std::nullopt},
    {"DanglingLinkSkipped", {"vellix", "$D/dangling.pdf"}, std::nullopt},
    {"LinkLoopSkipped", {"vellix", "$D/loop.pdf", "$D/c.pdf"}, "$R/c.pdf"},
    {"PathOf64KiBSkipped", {"vellix", path_of_64_kib()}, std::nullopt},
    {"DeviceByItsOwnNameSkipped", {"vellix", "/dev/zero", "/dev/null"}, std::nullopt},
    // Chosen, and then refused by the file check, as a file of other text is.
    {"DeviceBehindALinkChosen", {"vellix", "$D/zero.pdf"}, "/dev/zero"},
    {"FifoChosenWithoutOpeningIt", {"vellix", "$D/pipe.pdf"}, "$R/pipe.pdf"},
    {"FirstPassingWins", {"vellix", "$D/a.txt", "$D/b.PDF", "$D/c.pdf"}, "$R/b.PDF"},
    {"RelativeBecomesAbsolute", {"vellix", "doc.pdf"}, "$R/doc.pdf"},
    {"RelativeWithDot", {"vellix", "./sub/../c.pdf"}, "$R/c.pdf"},
    {"ThroughSymlink", {"vellix", "$D/link.pdf"}, "$R/real/target.pdf"},
    {"ThroughDotDot", {"vellix", "$D/sub/../doc.pdf"}, "$R/doc.pdf"},
    {"RepeatedSeparators", {"vellix", "$D//sub///..//doc.pdf"}, "$R/doc.pdf"},
    {"ReplacementCharacterIsALetterOfTheName", {"vellix", "$D/bad\xEF\xBF\xBD.pdf"}, "$R/bad\xEF\xBF\xBD.pdf"},
    // A name that is not UTF-8 is chosen, as its path text: a file: URI that
    // keeps its bytes ($R is all unreserved letters).
    {"NameNotUtf8", {"vellix", "$D/\xFF.pdf"}, "file://$R/%FF.pdf"},
    {"LinkToANameNotUtf8", {"vellix", "$D/to-bytes.pdf", "$D/c.pdf"}, "file://$R/%FF.pdf"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PdfSelection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct ForwardCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string working_directory;
  std::vector<std::string> expected;
};

void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }

class ForwardedArguments : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardedArguments, AreTakenFromTheLaunchsDirectory) {
  const ForwardCase& c = GetParam();
  EXPECT_EQ(host::resolve_forwarded_arguments(c.arguments, c.working_directory), c.expected);
}

const ForwardCase kForwardCases[] = {
    {"RelativeJoined", {"vellix", "a.pdf", "sub/b.pdf"}, "/home/u", {"vellix", "/home/u/a.pdf", "/home/u/sub/b.pdf"}},
    {"TrailingSeparatorNotDoubled", {"vellix", "a.pdf"}, "/home/u/", {"vellix", "/home/u/a.pdf"}},
    {"FromTheRoot", {"vellix", "a.pdf"}, "/", {"vellix", "/a.pdf"}},
    {"AbsoluteUnchanged", {"vellix", "/tmp/a.pdf", "b.pdf"}, "/home/u", {"vellix", "/tmp/a.pdf", "/home/u/b.pdf"}},
    {"ProgramUnchanged", {"./vellix", "a.pdf"}, "/home/u", {"./vellix", "/home/u/a.pdf"}},
    // Taken from the running instance's folder, a.pdf could be another file.
    {"NoWorkingDirectoryLeavesRelativeOut", {"vellix", "a.pdf", "/b.pdf", "c/d.pdf"}, "", {"vellix", "/b.pdf"}},
    {"RelativeWorkingDirectoryLeavesRelativeOut", {"vellix", "a.pdf", "/b.pdf"}, "home/u", {"vellix", "/b.pdf"}},
    // Left for the kernel, which reads "link/.." through the link.
    {"DotsKept", {"vellix", "./a.pdf", "link/../b.pdf"}, "/home/u", {"vellix", "/home/u/./a.pdf", "/home/u/link/../b.pdf"}},
    {"NoArguments", {}, "/home/u", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForwardedArguments, ::testing::ValuesIn(kForwardCases),
                         [](const auto& test) { return std::string(test.param.name); });

// "link/../doc.pdf", typed in the launcher's folder where link leads to
// real/sub, is real/doc.pdf to the launcher's shell; tidied by its text alone
// it would be the doc.pdf beside the link, another file.
TEST(ForwardedArgumentThroughALink, OpensWhatTheLaunchersShellWouldOpen) {
  support::TempDir dir;
  dir.write("doc.pdf", "%PDF-1.4\n");
  dir.write("real/doc.pdf", "%PDF-1.4\n");
  fs::create_directory(dir.path() + "/real/sub");
  fs::create_symlink("real/sub", dir.path() + "/link");
  const std::string root = fs::canonical(dir.path()).string();
  const auto chosen = host::select_pdf_argument(host::resolve_forwarded_arguments({"vellix", "link/../doc.pdf"}, dir.path()));
  EXPECT_EQ(chosen, std::optional<std::string>(root + "/real/doc.pdf"));
}

}  // namespace
