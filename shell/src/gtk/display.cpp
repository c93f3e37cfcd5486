#include "display.hpp"

#include <optional>
#include <string>

#include <gtk/gtk.h>

namespace shell {
namespace {

constexpr const char* kDebugVariable = "GDK_DEBUG";

// GTK reads its debug flags once, as the display opens. Children (the
// desktop's browser, say) get back the variable as it was.
class DebugFlagForOpening {
 public:
  explicit DebugFlagForOpening(const char* flag) {
    if (const char* value = g_getenv(kDebugVariable)) before_ = value;
    const std::string flags = before_ && !before_->empty() ? *before_ + "," + flag : flag;
    g_setenv(kDebugVariable, flags.c_str(), TRUE);
  }
  DebugFlagForOpening(const DebugFlagForOpening&) = delete;
  DebugFlagForOpening& operator=(const DebugFlagForOpening&) = delete;
  ~DebugFlagForOpening() {
    if (before_) g_setenv(kDebugVariable, before_->c_str(), TRUE);
    else g_unsetenv(kDebugVariable);
  }

 private:
  std::optional<std::string> before_;
};

}  // namespace

bool open_display(bool software_only) {
  // A renderer the user names stays in force, GL included.
  if (!software_only || g_getenv("GSK_RENDERER") != nullptr) return gtk_init_check();
  // Without a GPU, GL rasterises in software: cairo draws the same for less.
  // GTK reads the renderer's name at each window, so it stays set.
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  // GTK would still load the system's GL driver as the display opens, to
  // choose the windows' visual: 40-60 ms of the start and 60 MB mapped, for
  // nothing that cairo draws.
  DebugFlagForOpening no_gl("gl-disable");
  return gtk_init_check();
}

}  // namespace shell
