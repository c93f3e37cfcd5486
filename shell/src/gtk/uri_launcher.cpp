/*
 * Asks GIO to open a URI and reports the outcome through a callback. The callback travels through
 * the asynchronous call as a heap object, which the completion takes back and frees. A failure
 * carries GLib's message and, where GLib's spawn error has a matching errno, that number;
 * otherwise the number is 0.
 */
#include "uri_launcher.hpp"

#include <cerrno>
#include <memory>

#include <gtk/gtk.h>

#include "../fatal.hpp"

namespace shell {
namespace {

// The errno behind a failed start of the handler's program, which GLib
// reports as its own code.
int os_error_of(const GError* error) {
  // Codes have meaning only within their own domain, so an error from elsewhere, such as
  // G_IO_ERROR, must not reach the switch.
  if (error->domain != G_SPAWN_ERROR) return 0;
  switch (error->code) {
    case G_SPAWN_ERROR_ACCES: return EACCES;
    case G_SPAWN_ERROR_PERM: return EPERM;
    case G_SPAWN_ERROR_TOO_BIG: return E2BIG;
    case G_SPAWN_ERROR_NOEXEC: return ENOEXEC;
    case G_SPAWN_ERROR_NAMETOOLONG: return ENAMETOOLONG;
    case G_SPAWN_ERROR_NOENT: return ENOENT;
    case G_SPAWN_ERROR_NOMEM: return ENOMEM;
    case G_SPAWN_ERROR_NOTDIR: return ENOTDIR;
    case G_SPAWN_ERROR_LOOP: return ELOOP;
    case G_SPAWN_ERROR_TXTBUSY: return ETXTBSY;
    case G_SPAWN_ERROR_IO: return EIO;
    case G_SPAWN_ERROR_NFILE: return ENFILE;
    case G_SPAWN_ERROR_MFILE: return EMFILE;
    case G_SPAWN_ERROR_INVAL: return EINVAL;
    case G_SPAWN_ERROR_ISDIR: return EISDIR;
    default: return 0;
  }
}

}  // namespace

void launch_default_handler(const std::string& uri, std::function<void(Result<void>)> done) {
  using Done = std::function<void(Result<void>)>;
  // The display's launch context carries a startup notification, so the
  // desktop raises the handler's window.
  GdkDisplay* display = gdk_display_get_default();
  g_autoptr(GdkAppLaunchContext) context =
      display != nullptr ? gdk_display_get_app_launch_context(display) : nullptr;
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), G_APP_LAUNCH_CONTEXT(context), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        // Takes ownership before anything else, so that the callback is freed on every way out.
        std::unique_ptr<Done> finish(static_cast<Done*>(data));
        g_autoptr(GError) error = nullptr;
        const bool launched = g_app_info_launch_default_for_uri_finish(result, &error);
        guard_callback([&] {
          // Success must return here: `done` is to hear one outcome, not the failure below as
          // well.
          if (launched) return (*finish)(Result<void>{});
          (*finish)(Error{error != nullptr ? error->message : "no handler could be started",
                          error != nullptr ? os_error_of(error) : 0});
        });
      },
      new Done(std::move(done)));
}

}  // namespace shell
