// The grant of a file's URL to a window's page, whose path is resolved off
// the UI thread: the UI thread here is the test's, which runs the shell's
// posted tasks when and in the order it chooses.
#include "file_grant.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "origin.hpp"
#include "paths.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class QuietWindow final : public shell::PageWindow {
 public:
  QuietWindow() : PageWindow("w") {}
  std::string page_uri() const override { return "app://localhost/index.html"; }
  std::string title() const override { return {}; }
  void set_title(const std::string&) override {}
  shell::Size inner_size() const override { return {}; }
  bool is_visible() const override { return true; }
  bool is_maximized() const override { return false; }
  void toggle_maximize() override {}
  void focus() override {}
  void show() override {}
  void hide() override {}
  void set_size(shell::Size) override {}
  void minimize() override {}
  void close_soon() override {}
  void deliver(const std::string&) override {}
};

// Holds every task posted to the UI thread until the test runs it; refuses
// them all once `ended`.
class HeldTasks final : public shell::Backend {
 public:
  explicit HeldTasks(bool ended = false) : ended_(ended) {}

  shell::Result<void> create_window(const shell::WindowOptions&) override {
    return shell::Error{"no windows here"};
  }
  shell::Result<void> post_task(std::function<void()> task) override {
    if (ended_) return shell::Error{"the event loop has ended"};
    std::lock_guard lock(mutex_);
    held_.push_back(std::move(task));
    changed_.notify_all();
    return {};
  }
  void evaluate_script(std::string_view, std::string, std::function<void(shell::Result<json>)>) override {}
  void emit(std::string_view, const json&, std::string_view) override {}
  void open_uri(const std::string&, std::function<void(shell::Result<void>)>) override {}
  void pick_file(const shell::OpenFileRequest&, std::function<void(shell::Result<std::optional<std::string>>)>) override {}
  std::optional<std::string> resource_text(std::string_view, std::size_t) override { return std::nullopt; }

  // Waits until `count` tasks are held; a generous limit turns a task that
  // never comes into a failure rather than a hung test.
  bool await(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 30s, [&] { return held_.size() >= count; });
  }
  // Runs the held task at `index`, on the test's thread.
  void run(std::size_t index) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      task = std::move(held_.at(index));
    }
    task();
  }

 private:
  const bool ended_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> held_;
};

// One call's answer, and what the window was granted as it came.
struct Answer {
  bool ok = false;
  json value;
  std::optional<std::string> granted;
};

class FileGrant : public ::testing::Test {
 protected:
  // Asks for the URL of `path` as the page of `window` does.
  void ask(shell::PageWindow& window, const std::string& path) {
    const std::size_t index = asked_++;
    shell::CommandCall call("shell:path.file_url", {{"path", path}}, window.label(), handle_,
                            [this, index, &window, presence = window.presence()](bool ok, json value) {
                              Answer answer{ok, std::move(value), std::nullopt};
                              // The window is looked at only while it exists.
                              if (!presence.expired() && window.granted_file()) {
                                answer.granted = window.granted_file()->asked;
                              }
                              std::lock_guard lock(mutex_);
                              answers_[index] = std::move(answer);
                              changed_.notify_all();
                            });
    shell::grant_file_url(scope, window, call);
  }

  std::optional<Answer> answer(std::size_t index) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, 30s, [&] { return answers_.contains(index); })) return std::nullopt;
    return answers_.at(index);
  }

  void end_the_loop() {
    tasks = std::make_shared<HeldTasks>(true);
    handle_ = shell::Handle(tasks);
  }

  support::TempDir dir;
  support::TempDir elsewhere;
  shell::FileScope scope{{dir.path() + "/**"}, {}};
  std::shared_ptr<HeldTasks> tasks = std::make_shared<HeldTasks>();

 private:
  shell::Handle handle_{tasks};
  std::size_t asked_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::size_t, Answer> answers_;
};

// A page asks for one file, then for another, before the first is decided.
// Whichever decision comes back first, the page's latest asking holds: an
// earlier one changes nothing once a later one is made. Each call is answered
// once its decision is in place.
TEST_F(FileGrant, TheLatestAskingHoldsWhicheverIsDecidedLast) {
  const std::string first = dir.write("bir.pdf", "%PDF-1");
  const std::string second = dir.write("iki.pdf", "%PDF-2");
  const std::string outside = elsewhere.write("dışarıda.pdf", "%PDF-3");
  const struct {
    const char* name;
    std::string later;
    std::vector<std::size_t> decided;  // the order the decisions come back in
    std::optional<std::string> earlier_granted;  // as the earlier call is answered
    std::optional<std::string> granted;          // as the later one is, and in the end
  } cases[] = {
      {"InTheirOrder", second, {0, 1}, std::nullopt, second},
      {"TheLaterFirst", second, {1, 0}, second, second},
      {"TheLaterRefusedAndFirst", outside, {1, 0}, std::nullopt, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    QuietWindow window;
    // Each decision is held before the next asking, so that the test knows
    // which task is which.
    ask(window, first);
    ASSERT_TRUE(tasks->await(2 * i + 1));
    ask(window, c.later);
    ASSERT_TRUE(tasks->await(2 * i + 2));
    for (std::size_t which : c.decided) tasks->run(2 * i + which);

    const std::optional<Answer> earlier = answer(2 * i);
    const std::optional<Answer> later = answer(2 * i + 1);
    ASSERT_TRUE(earlier && later);
    EXPECT_TRUE(earlier->ok);
    EXPECT_EQ(earlier->value, shell::file_url_of(first));
    EXPECT_EQ(earlier->granted, c.earlier_granted);
    EXPECT_TRUE(later->ok);
    EXPECT_EQ(later->value, shell::file_url_of(c.later));
    EXPECT_EQ(later->granted, c.granted);
    ASSERT_EQ(window.granted_file().has_value(), c.granted.has_value());
    if (c.granted) {
      EXPECT_EQ(window.granted_file()->asked, *c.granted);
    }
  }
}

// The page has moved on from its file as it asks for another, before the
// other is decided.
TEST_F(FileGrant, AskingForAnotherFileTakesTheGrantAwayAtOnce) {
  const std::string first = dir.write("bir.pdf", "%PDF-1");
  const std::string second = dir.write("iki.pdf", "%PDF-2");
  QuietWindow window;
  ask(window, first);
  ASSERT_TRUE(tasks->await(1));
  tasks->run(0);
  ASSERT_TRUE(window.granted_file());
  ask(window, second);
  EXPECT_FALSE(window.granted_file());
  ASSERT_TRUE(tasks->await(2));
  tasks->run(1);
  ASSERT_TRUE(window.granted_file());
  EXPECT_EQ(window.granted_file()->asked, second);
}

// A window that closes before its asking is decided is granted nothing; its
// call is still answered, and so is one whose decision finds the event loop
// ended.
TEST_F(FileGrant, AnAskingWhoseWindowOrLoopIsGoneIsRejected) {
  const std::string file = dir.write("bir.pdf", "%PDF-1");
  auto window = std::make_unique<QuietWindow>();
  ask(*window, file);
  ASSERT_TRUE(tasks->await(1));
  window.reset();
  tasks->run(0);
  std::optional<Answer> got = answer(0);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->value, "the window has closed");

  end_the_loop();
  QuietWindow kept;
  ask(kept, file);
  got = answer(1);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_FALSE(kept.granted_file());
}

// A viewer started ahead of its window's next file holds a token of that
// window's: only the latest, taken once. It is given the file the window is
// next granted, whether its load comes before that grant or after it, and
// never a later one; a new token, or a refused file, lets it go.
TEST_F(FileGrant, AHeldLoadIsGivenTheNextFileForItsTokenOnce) {
  const std::string first = dir.write("bir.pdf", "%PDF-1");
  const std::string second = dir.write("iki.pdf", "%PDF-2");
  const std::string outside = elsewhere.write("dışarıda.pdf", "%PDF-3");
  QuietWindow window;
  std::size_t decided = 0;
  auto grant = [&](const std::string& path) {
    ask(window, path);
    ASSERT_TRUE(tasks->await(decided + 1));
    tasks->run(decided++);
  };
  std::vector<std::string> given;
  auto hold = [&] { window.on_next_file([&](const shell::FileGrant& file) { given.push_back(file.asked); }); };

  const std::string stale = window.mint_next_file_token();
  const std::string latest = window.mint_next_file_token();
  EXPECT_EQ(latest.size(), 32u);
  EXPECT_NE(stale, latest);
  EXPECT_FALSE(window.take_next_file_token(stale));
  EXPECT_FALSE(window.take_next_file_token(""));
  EXPECT_TRUE(window.take_next_file_token(latest));
  EXPECT_FALSE(window.take_next_file_token(latest));

  // Held before the grant, given with it, and only it.
  hold();
  EXPECT_TRUE(given.empty());
  grant(first);
  grant(second);
  EXPECT_EQ(given, std::vector<std::string>{first});

  // Held after it: given at once.
  window.mint_next_file_token();
  grant(first);
  hold();
  EXPECT_EQ(given, (std::vector<std::string>{first, first}));

  // Let go by a newer token, and by a file that is refused.
  window.mint_next_file_token();
  hold();
  window.mint_next_file_token();
  grant(second);
  window.mint_next_file_token();
  hold();
  grant(outside);
  grant(second);
  EXPECT_EQ(given.size(), 2u);
}

}  // namespace
