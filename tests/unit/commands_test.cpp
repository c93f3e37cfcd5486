// The program's commands as the shell delivers them, and the promise that
// every call is answered exactly once.
#include "commands.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "paths.hpp"
#include "pick_pdf.hpp"
#include "shell/command.hpp"

namespace {

using nlohmann::json;

// `ok` is true for a resolved call and false for a rejected one, whose value is then the error.
struct Answer {
  bool ok;
  json value;
};

// A call whose answers land in `answers`, which must outlive it.
shell::CommandCall make_call(std::string name, json arguments, std::vector<Answer>& answers) {
  return shell::CommandCall(std::move(name), std::move(arguments), "pdf-0", shell::Handle(nullptr),
                            [&answers](bool ok, json value) {
                              // Takes no lock, so this helper suits only calls that are answered
                              // on the test's own thread; Answers is for the others.
                              answers.push_back({ok, std::move(value)});
                            });
}

// Every answer a command gives, from whichever thread: the dispatch may hand
// the call to a task of its own and return before the answer.
class Answers {
 public:
  shell::CommandCall call(std::string name, json arguments, shell::Handle shell = shell::Handle(nullptr)) {
    // The callback keeps `this`, so the Answers object must outlive the call and any task the call
    // is moved into.
    return shell::CommandCall(std::move(name), std::move(arguments), "pdf-0", std::move(shell),
                              [this](bool ok, json value) {
                                std::lock_guard lock(mutex_);
                                answers_.push_back({ok, std::move(value)});
                                // Written under the same lock as the answer, so whoever has seen
                                // the answer also reads the thread it came from.
                                answered_from_ = std::this_thread::get_id();
                                // Notified with the lock still held: the waiter cannot return from
                                // first(), and let the object be destroyed, while the condition
                                // variable is in use here.
                                changed_.notify_all();
                              });
  }

  // The first answer, once it has come; a generous limit only turns a
  // command that never answers into a failure rather than a hung test.
  std::optional<Answer> first() {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so an answer that came before this call is not
    // missed.
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [&] { return !answers_.empty(); })) return std::nullopt;
    return answers_.front();
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return answers_.size();
  }
  std::thread::id answered_from() {
    std::lock_guard lock(mutex_);
    return answered_from_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answer> answers_;
  std::thread::id answered_from_;
};

// Dispatches the call and gives its one answer.
std::optional<Answer> answer_of(std::string name, json arguments) {
  Answers answers;
  {
    // The inner scope ends the call's life before the wait. A call that the dispatch took but
    // neither answered nor moved away would be rejected at that point, and so shows up as an
    // answer instead of a timeout.
    auto call = answers.call(std::move(name), std::move(arguments));
    EXPECT_TRUE(host::dispatch_command(call));
  }
  std::optional<Answer> answer = answers.first();
  // The call was the dispatch's or its task's to answer, and it was answered
  // once; a second answer would have come with the first.
  EXPECT_EQ(answers.count(), 1u);
  return answer;
}

TEST(CheckFileCommand, AnswersFromATaskWithTheCheck) {
  support::TempDir dir;
  // A valid file resolves with null, while the two failures reject with the Turkish text for the
  // user. The text for a missing file repeats the path as it was given.
  const struct {
    const char* name;
    std::string path;
    bool ok;
    json value;
  } cases[] = {
      {"ValidPdf", dir.write("a.pdf", "%PDF-1.7"), true, nullptr},
      {"NotAPdf", dir.write("notes.pdf", "notes"), false, "Bu dosya geçerli bir PDF değil."},
      {"Missing", dir.path() + "/missing.pdf", false, "Dosya bulunamadı: " + dir.path() + "/missing.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that first() cannot give the answer of an earlier one.
    Answers answers;
    {
      auto call = answers.call("check_file", {{"path", c.path}});
      EXPECT_TRUE(host::dispatch_command(call));
    }
    const std::optional<Answer> answer = answers.first();
    // Fatal, since the lines below read through the optional.
    ASSERT_TRUE(answer) << "no answer";
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->value, c.value);
    // The check looks at the file, which may wait: never on the dispatching thread.
    EXPECT_NE(answers.answered_from(), std::this_thread::get_id());
  }
}

class CheckFileArguments : public ::testing::TestWithParam<json> {};

TEST_P(CheckFileArguments, AreRejectedInTheShellsWords) {
  const std::optional<Answer> answer = answer_of("check_file", GetParam());
  ASSERT_TRUE(answer) << "no answer";
  EXPECT_FALSE(answer->ok);
  ASSERT_TRUE(answer->value.is_string());
  const std::string message = answer->value.get<std::string>();
  EXPECT_TRUE(message.starts_with("invalid arguments")) << message;
  // None of the texts about a file may appear: bad arguments have to be told apart from a file
  // that could not be read.
  for (const char* text : {"Dosya bulunamadı", "Dosya açılamadı", "Dosya okunamadı", "geçerli bir PDF değil"}) {
    EXPECT_EQ(message.find(text), std::string::npos) << message;
  }
}

// The cases are a missing key, a wrong key, a path that is a number, null, an object or an array,
// and then arguments that are no object at all: an array, a string and null.
INSTANTIATE_TEST_SUITE_P(Cases, CheckFileArguments,
                         ::testing::Values(json::object(), json{{"file", "/a.pdf"}}, json{{"path", 5}},
                                           json{{"path", nullptr}}, json{{"path", json::object()}},
                                           json{{"path", json::array({"/a.pdf"})}}, json::array({"/a.pdf"}),
                                           json("/a.pdf"), json()));

class OtherNames : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherNames, AreLeftToTheShell) {
  // Declared before the call on purpose. The call is still unanswered when the test ends, and its
  // destructor then rejects into this vector, which must still exist.
  std::vector<Answer> answers;
  auto call = make_call(GetParam(), {{"path", "/a.pdf"}}, answers);
  // False means that the command is not the program's own. The call must come back unanswered, or
  // the shell could no longer answer it.
  EXPECT_FALSE(host::dispatch_command(call));
  EXPECT_FALSE(call.answered());
  EXPECT_TRUE(answers.empty());
}

// Near misses of the real names: the match is exact in case, spaces, hyphens and length, and the
// empty name matches nothing.
INSTANTIATE_TEST_SUITE_P(Cases, OtherNames,
                         ::testing::Values("Check_File", "CHECK_FILE", "check_file ", " check_file", "check-file",
                                           "check_files", "", "Pick_Pdf", "pick-pdf"));

// A shell whose open dialog gives a fixed outcome, and tells what was asked.
class DialogShell : public shell::Backend {
 public:
  explicit DialogShell(shell::Result<std::optional<std::string>> outcome) : outcome_(std::move(outcome)) {}

  // The overrides that these tests do not need report an error or do nothing; evaluate_script does
  // not even call its callback.
  shell::Result<void> create_window(const shell::WindowOptions&) override { return shell::Error{"none"}; }
  shell::Result<void> post_task(std::function<void()>) override { return shell::Error{"none"}; }
  void evaluate_script(std::string_view, std::string, std::function<void(shell::Result<json>)>) override {}
  void emit(std::string_view, const json&, std::string_view) override {}
  void open_uri(const std::string& uri, std::function<void(shell::Result<void>)> done) override {
    opened.push_back(uri);
    // Runs the callback before returning, so a command that opens a link is answered within its
    // dispatch.
    done(open_outcome);
  }
  // The dialog stays open until the test closes it with close_dialog().
  void pick_file(const shell::OpenFileRequest& request,
                 std::function<void(shell::Result<std::optional<std::string>>)> done) override {
    asked = request;
    // Holding the callback also keeps alive whatever it captured, such as the call that waits for
    // the dialog.
    closed = std::move(done);
  }
  std::optional<std::string> resource_text(std::string_view, std::size_t) override { return std::nullopt; }

  // Empties `closed` before running the callback, so each request is answered once. It needs a
  // pending request: calling an empty function throws.
  void close_dialog() { std::exchange(closed, nullptr)(outcome_); }

  std::optional<shell::OpenFileRequest> asked;
  std::function<void(shell::Result<std::optional<std::string>>)> closed;
  std::vector<std::string> opened;
  // Success unless a test sets an error.
  shell::Result<void> open_outcome;

 private:
  shell::Result<std::optional<std::string>> outcome_;
};

TEST(PickPdf, AnswersOnceTheDialogClosesWithThePathOrNullAndNeverFails) {
  // All three outcomes resolve: a cancelled dialog and one that could not be shown both give null,
  // so the page cannot tell them apart.
  const struct {
    const char* name;
    shell::Result<std::optional<std::string>> outcome;
    json answer;
  } cases[] = {
      {"Chosen", std::optional<std::string>("/ev/Belgeler/ödev 1.pdf"), "/ev/Belgeler/ödev 1.pdf"},
      {"Cancelled", std::optional<std::string>(), nullptr},
      {"NoDialog", shell::Error{"the application registered no dialogs"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = std::make_shared<DialogShell>(c.outcome);
    // Declared outside the scope below because the callback writes to it after `call` has gone.
    std::optional<Answer> answer;
    {
      shell::CommandCall call("pick_pdf", json::object(), "pdf-0", shell::Handle(backend),
                              [&answer](bool ok, json value) { answer = Answer{ok, std::move(value)}; });
      // The dispatch returns with the dialog open, and the call waits for it.
      EXPECT_TRUE(host::dispatch_command(call));
    }
    // The local call is destroyed by now, yet no rejection has come: the duty to answer has moved
    // into the dialog's callback.
    EXPECT_FALSE(answer);
    // Fatal, as close_dialog() would otherwise call an empty function.
    ASSERT_TRUE(backend->closed);
    backend->close_dialog();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->value, c.answer);
    ASSERT_TRUE(backend->asked);
    ASSERT_EQ(backend->asked->filters.size(), 1u);
    EXPECT_EQ(backend->asked->filters[0].name, "PDF Belgesi");
    EXPECT_EQ(backend->asked->filters[0].extensions, std::vector<std::string>{"pdf"});
  }
}

TEST(OpenSite, OpensTheSiteAndTellsWhyNotInTurkish) {
  // With an error code, the system's text for it replaces the shell's message: ENOENT gives "No
  // such file or directory (os error 2)". Without a code, the shell's own message follows the
  // Turkish prefix.
  const struct {
    const char* name;
    shell::Result<void> outcome;
    bool ok;
    json answer;
  } cases[] = {
      {"Started", {}, true, nullptr},
      {"ProgramMissing", shell::Error{"Failed to execute child process", ENOENT}, false,
       "Bağlantı açılamadı: No such file or directory (os error 2)"},
      {"NoHandler", shell::Error{"No application is registered as handling this file"}, false,
       "Bağlantı açılamadı: No application is registered as handling this file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = std::make_shared<DialogShell>(std::optional<std::string>());
    backend->open_outcome = c.outcome;
    std::vector<Answer> answers;
    {
      // The command takes no arguments, and an unexpected one must not make it fail.
      shell::CommandCall call("open_site", {{"ignored", 1}}, "pdf-1", shell::Handle(backend),
                              [&answers](bool ok, json value) { answers.push_back({ok, std::move(value)}); });
      EXPECT_TRUE(host::dispatch_command(call));
      // Already true here because the backend calls back at once; nothing is left for the
      // destructor to reject.
      EXPECT_TRUE(call.answered());
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].ok, c.ok);
    EXPECT_EQ(answers[0].value, c.answer);
    // Checked for the failures too: the address is asked for exactly once and not tried again.
    EXPECT_EQ(backend->opened, std::vector<std::string>{"https://vellix.app"});
  }
}

// The destructor is the last resort that keeps a page from waiting forever. Its message names the
// command, so that a forgotten answer can be traced.
TEST(CommandCall, ReleasedUnansweredRejectsOnce) {
  std::vector<Answer> answers;
  { auto call = make_call("forgotten", json::object(), answers); }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  ASSERT_TRUE(answers[0].value.is_string());
  EXPECT_NE(answers[0].value.get<std::string>().find("forgotten"), std::string::npos);
}

TEST(CommandCall, OnlyTheFirstAnswerCounts) {
  std::vector<Answer> answers;
  {
    // The scope ends before the count is taken, so an extra answer from the destructor would be
    // noticed as well.
    auto call = make_call("twice", json::object(), answers);
    call.reject("first");
    call.resolve(1);
    call.reject("second");
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].ok);
  EXPECT_EQ(answers[0].value, "first");
}

TEST(CommandCall, MovingHandsOverTheDutyToAnswer) {
  std::vector<Answer> answers;
  {
    auto call = make_call("moved", json::object(), answers);
    // Both objects are destroyed at the end of the scope. The one moved from must stay silent
    // there, or its rejection would be a second answer after "done".
    shell::CommandCall taken(std::move(call));
    EXPECT_FALSE(taken.answered());
    taken.resolve("done");
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].value, "done");
}

}  // namespace
