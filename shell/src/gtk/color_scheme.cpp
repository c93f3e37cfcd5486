#include "color_scheme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace shell {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
// Nothing waits for the answer, so a portal that is still starting is given time.
constexpr int kPortalTimeoutMs = 5000;

enum ColorScheme : guint32 { kNoPreference = 0, kPreferDark = 1, kPreferLight = 2 };

gboolean gtk_own_preference = FALSE;

void apply(guint32 scheme) {
  const gboolean dark = scheme == kPreferDark || (scheme == kNoPreference && gtk_own_preference);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
}

// The value may come wrapped in one or two variants, depending on the call.
bool read_scheme(GVariant* value, guint32& scheme) {
  g_autoptr(GVariant) inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  const bool ok = g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32);
  if (ok) scheme = g_variant_get_uint32(inner);
  return ok;
}

void on_setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                        gpointer) {
  const char* space = nullptr;
  const char* key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  guint32 scheme = kNoPreference;
  if (g_str_equal(space, kAppearance) && g_str_equal(key, kColorScheme) && read_scheme(value, scheme)) apply(scheme);
}

void subscribe(GDBusConnection* bus) {
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPortalPath, kAppearance,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, nullptr, nullptr);
}

void call_portal(GDBusConnection* bus, const char* method, GAsyncReadyCallback done) {
  g_dbus_connection_call(bus, kPortal, kPortalPath, kSettings, method, g_variant_new("(ss)", kAppearance, kColorScheme),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, nullptr, done, nullptr);
}

// Applies the answer; says whether there was one.
bool take_answer(GObject* bus, GAsyncResult* result) {
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (reply == nullptr) return false;
  g_autoptr(GVariant) value = g_variant_get_child_value(reply, 0);
  guint32 scheme = kNoPreference;
  if (read_scheme(value, scheme)) apply(scheme);
  return true;
}

void on_read(GObject* bus, GAsyncResult* result, gpointer) {
  take_answer(bus, result);
}

void on_read_one(GObject* bus, GAsyncResult* result, gpointer) {
  // ReadOne is the current method; older portals only know Read.
  if (!take_answer(bus, result)) call_portal(G_DBUS_CONNECTION(bus), "Read", on_read);
}

void on_bus(GObject*, GAsyncResult* result, gpointer) {
  // The connection stays open for the signal, for the life of the process.
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (bus == nullptr) return;
  subscribe(bus);
  call_portal(bus, "ReadOne", on_read_one);
}

}  // namespace

void follow_desktop_color_scheme() {
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &gtk_own_preference, nullptr);
  // Asked without waiting: the first window opens meanwhile and follows the
  // answer when it arrives.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, nullptr);
}

}  // namespace shell
