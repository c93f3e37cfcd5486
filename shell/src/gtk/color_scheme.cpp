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
// Long enough for a running portal, short enough not to be felt at start-up.
constexpr int kPortalTimeoutMs = 300;

enum ColorScheme : guint32 { kNoPreference = 0, kPreferDark = 1, kPreferLight = 2 };

gboolean gtk_own_preference = FALSE;

void apply(guint32 scheme) {
  const gboolean dark = scheme == kPreferDark || (scheme == kNoPreference && gtk_own_preference);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
}

// The value may come wrapped in one or two variants, depending on the call.
bool read_scheme(GVariant* value, guint32& scheme) {
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  const bool ok = g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32);
  if (ok) scheme = g_variant_get_uint32(inner);
  g_variant_unref(inner);
  return ok;
}

void on_setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                        gpointer) {
  const char* space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  guint32 scheme = kNoPreference;
  if (g_str_equal(space, kAppearance) && g_str_equal(key, kColorScheme) && read_scheme(value, scheme)) apply(scheme);
  g_variant_unref(value);
}

GVariant* call_portal(GDBusConnection* bus, const char* method) {
  return g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kSettings, method,
                                     g_variant_new("(ss)", kAppearance, kColorScheme), nullptr,
                                     G_DBUS_CALL_FLAGS_NONE, kPortalTimeoutMs, nullptr, nullptr);
}

}  // namespace

void follow_desktop_color_scheme() {
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &gtk_own_preference, nullptr);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return;
  // ReadOne is the current method; older portals only know Read.
  GVariant* reply = call_portal(bus, "ReadOne");
  if (reply == nullptr) reply = call_portal(bus, "Read");
  if (reply != nullptr) {
    GVariant* value = g_variant_get_child_value(reply, 0);
    guint32 scheme = kNoPreference;
    if (read_scheme(value, scheme)) apply(scheme);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPortalPath, kAppearance,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, nullptr, nullptr);
  // The connection stays open for the signal, for the life of the process.
}

}  // namespace shell
