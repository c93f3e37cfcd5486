// Local files on a mount that has stopped answering, read by an application
// page through file URLs: whatever waits for the mount waits off the UI
// thread, so the shell answers everything else meanwhile, and is answered as
// ever once the mount answers.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "file_url.hpp"
#include "hung_mount.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
};

std::string url_of(const std::string& path) {
  return "app-file://localhost/" + support::encode_uri_component(path);
}

// What a page gets for a URL it already has: the status and the text.
std::string read_script(const std::string& url) {
  return "const response = await fetch(" + json(url).dump() + ");\n"
         "return [response.status, await response.text()];";
}

class FileUrl : public support::FileUrl {
 protected:
  FileUrl() : support::FileUrl(kPages) {}

  void SetUp() override {
    if (!mount.mounted()) GTEST_SKIP() << "no file system of the test's own can be mounted: " << mount.why_not();
    support::FileUrl::SetUp();
  }

  // A second window, "v", and a file of its own off the mount, `other`.
  bool open_other_window() {
    shell::WindowOptions options;
    options.label = "v";
    options.inner_size = {400, 300};
    if (!session.handle().create_window(options)) return false;
    other = dir.write("başka.txt", "öteki");
    return session.wait_for("v", "window.__SHELL__");
  }

  support::HungMount mount;
  std::string other;
};

// The file is found, so it is granted at once; its opening waits.
TEST_F(FileUrl, AReadThatWaitsForTheMountHoldsUpNoOtherRead) {
  ASSERT_TRUE(open_other_window());

  session.eval("w", "window.hung = fetch(await __SHELL__.fileUrl(" + json(mount.path("open.pdf")).dump() +
                        ")).then((response) => response.status);\n"
                        "return null;");
  ASSERT_TRUE(session.spin_until([&] { return mount.waiting() == 1; }));
  session.eval("v", "await __SHELL__.fileUrl(" + json(other).dump() + "); return null;");
  EXPECT_EQ(session.eval("v", read_script(url_of(other))), json::array({200, "öteki"}));
  EXPECT_EQ(mount.waiting(), 1u);

  // A file that cannot be opened is refused, as it always was.
  mount.release();
  EXPECT_EQ(session.eval("w", "return await hung;"), 403);
}

// Lets the mount go after a minute, unless the test ends first: a UI thread
// that waits for the mount fails the test rather than holding it for good.
class Unblocker {
 public:
  explicit Unblocker(support::HungMount& mount)
      : thread_([this, &mount] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) mount.release();
        }) {}
  ~Unblocker() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// The file is served whole; its closing then waits for the mount, as a
// network mount's may, and holds up nothing else.
TEST_F(FileUrl, AFileWhoseClosingWaitsForTheMountHoldsUpNoOtherRead) {
  Unblocker unblocker(mount);
  ASSERT_TRUE(open_other_window());

  const std::string closing = mount.path("flush.pdf");
  session.eval("w", "await __SHELL__.fileUrl(" + json(closing).dump() + "); return null;");
  const json read = session.eval("w", read_script(url_of(closing)));
  ASSERT_TRUE(read.is_array()) << read;
  ASSERT_EQ(read[0], 200);
  EXPECT_TRUE(read[1].get<std::string>().starts_with("%PDF-"));
  ASSERT_TRUE(session.spin_until([&] { return mount.waiting() == 1; }));
  session.eval("v", "await __SHELL__.fileUrl(" + json(other).dump() + "); return null;");
  EXPECT_EQ(session.eval("v", read_script(url_of(other))), json::array({200, "öteki"}));
  EXPECT_EQ(mount.waiting(), 1u);
}

// The page asks for a file whose look-up waits, then for another: the other
// is granted at once, and stays granted once the first is decided.
TEST_F(FileUrl, OfTwoFilesAskedForTheLaterIsGrantedThoughTheEarlierIsDecidedLast) {
  const std::string hung = mount.path("lookup.pdf");
  const std::string later = dir.write("sonraki.txt", "sonra");
  session.eval("w", "window.first = __SHELL__.fileUrl(" + json(hung).dump() + "); return null;");
  ASSERT_TRUE(session.spin_until([&] { return mount.waiting() == 1; }));
  EXPECT_EQ(session.eval("w", "return await __SHELL__.fileUrl(" + json(later).dump() + ");"), url_of(later));
  EXPECT_EQ(session.eval("w", read_script(url_of(later))), json::array({200, "sonra"}));

  mount.release();
  EXPECT_EQ(session.eval("w", "return await first;"), url_of(hung));
  EXPECT_EQ(session.eval("w", read_script(url_of(later))), json::array({200, "sonra"}));
  EXPECT_EQ(session.eval("w", read_script(url_of(hung)))[0], 403);
}

}  // namespace
