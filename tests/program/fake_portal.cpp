// A desktop portal that publishes one appearance setting on the session bus
// named by DBUS_SESSION_BUS_ADDRESS, the way a desktop does.
//   fake_portal <color-scheme: 0 none, 1 prefer dark, 2 prefer light>
// Prints "ready" once it owns the portal's name.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

// GDBus checks incoming calls against this description before on_call runs, so both methods arrive
// there with exactly two strings.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="v" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// Set once in main before the loop runs, then only read by on_call.
guint32 scheme = 0;

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer) {
  const char* space = nullptr;
  const char* key = nullptr;
  // The & makes both strings borrowed from parameters, so they are not freed here.
  g_variant_get(parameters, "(&s&s)", &space, &key);
  if (!g_str_equal(space, "org.freedesktop.appearance") || !g_str_equal(key, "color-scheme")) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "not found");
    return;
  }
  // The value starts as a floating reference that each container built around it takes over, so
  // nothing is unreferenced. With scheme 1, ReadOne answers a variant holding 1, and Read a
  // variant holding a variant holding 1.
  GVariant* value = g_variant_new_uint32(scheme);
  // Read wraps the value once more than ReadOne.
  if (g_str_equal(method, "Read")) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

GVariant* on_get(GDBusConnection*, const char*, const char*, const char*, const char*, GError**, gpointer) {
  // No check of the property's name is needed, as version is the only one declared.
  return g_variant_new_uint32(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  scheme = static_cast<guint32>(std::atoi(argv[1]));
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, on_get, nullptr, {}};
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return 1;
  // Registered before the name is requested, so a client that sees the name finds the object
  // already there.
  g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer) {
        std::puts("ready");
        // Into a pipe stdout is fully buffered, and the loop below is never quit, so without the
        // flush a waiting reader would not see the line.
        std::fflush(stdout);
      },
      nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Calls and the name's callback are dispatched from here.
  g_main_loop_run(loop);
}
