/*
 * Lets a test see and steer the windows of an X server through Xlib. Window queries list the
 * root's children afresh and return snapshots; the property, capture and close calls then find the
 * window again by the id in such a snapshot. The await functions wrap these queries in conditions
 * that wait_until polls from the calling thread. Between two calls a window may have closed, moved
 * or changed size, so each call has to cope with an id or a size that no longer holds.
 */
#include "x11.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace support {
namespace {

::Display* x(void* display) {
  // The header keeps the connection as void* and so needs no Xlib header. The leading :: picks
  // Xlib's Display, since a plain Display here means support::Display.
  return static_cast<::Display*>(display);
}

// A property of a window as the server holds it. Xlib hands items of format
// 32 over as longs, whatever their size on the wire.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  // The items in their layout in memory, not on the wire: one item of format 32 takes 8 bytes
  // where long has 8.
  std::string bytes;
};

// The property `name` of `window`, of the type `wanted` (or any, with
// AnyPropertyType), up to `length` 32-bit units; none when it has none.
std::optional<Property> read_property(::Display* display, Window window, const char* name, Atom wanted, long length) {
  Property property;
  // What is left unread is not looked at, so a longer value comes back cut: a length of 4096 units
  // gives at most 16384 bytes.
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A property that exists with another type than `wanted` is reported with its real type and no
  // items, so a result may be present and still empty. Callers that need a value check type and
  // count, as pid_of does.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, wanted, &property.type,
                         &property.format, &property.items, &after, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  const std::size_t item_size = property.format == 32 ? sizeof(long) : property.format == 16 ? sizeof(short) : 1;
  property.bytes.assign(reinterpret_cast<const char*>(data), property.items * item_size);
  // Xlib allocated the buffer and the caller must release it. The bytes are copied by now, and
  // freeing before the type check covers both returns.
  XFree(data);
  if (property.type == None) return std::nullopt;
  return property;
}

// Reads only _NET_WM_NAME as UTF8_STRING. A window that sets just the older WM_NAME therefore
// counts as untitled.
std::string window_title(::Display* display, Window window) {
  const auto title = read_property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 4096);
  return title ? title->bytes : std::string();
}

}  // namespace

std::size_t Image::count(Pixel colour, int tolerance) const {
  std::size_t matches = 0;
  for (const Pixel& p : pixels) {
    // The channels are promoted to int before the subtraction, so a difference can be negative and
    // does not wrap. With a tolerance of 6, a wanted 200 takes 194 to 206.
    if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
        std::abs(p.b - colour.b) <= tolerance) {
      ++matches;
    }
  }
  return matches;
}

Display::Display() : Display(std::string()) {}

// An empty name becomes null, which makes Xlib take the display from the DISPLAY environment
// variable.
Display::Display(const std::string& name) : display_(XOpenDisplay(name.empty() ? nullptr : name.c_str())) {
  // When this throws, the destructor does not run, so XCloseDisplay is not given null.
  if (display_ == nullptr) throw std::runtime_error("no X display");
  // A window may go between listing it and asking about it, as windows of a
  // closing or killed program do; Xlib's default handler would end the test.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

Display::~Display() {
  XCloseDisplay(x(display_));
}

std::vector<WindowInfo> Display::windows() {
  return mapped(false);
}

std::vector<WindowInfo> Display::all_windows() {
  return mapped(true);
}

// Goes through the root's direct children only, in the order of XQueryTree, which is the stacking
// order from bottom to top. The "first" window of a list is thus the lowest one.
std::vector<WindowInfo> Display::mapped(bool untitled_too) {
  ::Display* display = x(display_);
  Window root = DefaultRootWindow(display);
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<WindowInfo> found;
  if (!XQueryTree(display, root, &root_return, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // The call gives zero for a window that has gone since the listing; it is skipped like an
    // unmapped one.
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    std::string title = window_title(display, children[i]);
    if (title.empty() && !untitled_too) continue;
    found.push_back({children[i], title, attributes.x, attributes.y, attributes.width, attributes.height});
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::vector<WindowInfo> Display::windows_titled(const std::string& title) {
  std::vector<WindowInfo> matching;
  for (WindowInfo& window : windows()) {
    if (window.title == title) matching.push_back(window);
  }
  return matching;
}

Image Display::capture(const WindowInfo& window) {
  ::Display* display = x(display_);
  // The size comes from the snapshot. If the window has since shrunk, gone or been unmapped, the
  // server can refuse the request and Xlib gives null, which ends in the exception below.
  XImage* image = XGetImage(display, static_cast<Window>(window.id), 0, 0, static_cast<unsigned>(window.width),
                            static_cast<unsigned>(window.height), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("XGetImage failed");
  Image result{window.width, window.height, {}};
  result.pixels.reserve(static_cast<std::size_t>(window.width * window.height));
  for (int row = 0; row < window.height; ++row) {
    for (int column = 0; column < window.width; ++column) {
      // The shifts read the value as 0xRRGGBB: 0x1E90FF gives 30, 144 and 255. Pixels are appended
      // row by row, which is the order Image::at relies on with y * width + x.
      unsigned long value = XGetPixel(image, column, row);
      result.pixels.push_back({static_cast<std::uint8_t>((value >> 16) & 0xff),
                               static_cast<std::uint8_t>((value >> 8) & 0xff),
                               static_cast<std::uint8_t>(value & 0xff)});
    }
  }
  XDestroyImage(image);
  return result;
}

long Display::pid_of(const WindowInfo& window) {
  const auto property = read_property(x(display_), static_cast<Window>(window.id), "_NET_WM_PID", XA_CARDINAL, 1);
  long pid = 0;
  // These checks make sure that `bytes` holds exactly one long before it is copied out; anything
  // else leaves the pid at 0.
  if (property && property->type == XA_CARDINAL && property->format == 32 && property->items == 1) {
    std::memcpy(&pid, property->bytes.data(), sizeof(pid));
  }
  return pid;
}

std::optional<std::string> Display::property_text(const WindowInfo& window, const std::string& name) {
  // The bytes come back raw, at most 4096 of them, so a numeric property gives its memory and not
  // digits.
  const auto property = read_property(x(display_), static_cast<Window>(window.id), name.c_str(), AnyPropertyType, 1024);
  if (!property) return std::nullopt;
  return property->bytes;
}

void Display::request_close(const WindowInfo& window) {
  ::Display* display = x(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(window.id);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask and no propagation, the server sends the event to the client that
  // created the window.
  XSendEvent(display, static_cast<Window>(window.id), False, NoEventMask, &event);
  // No reply is awaited, so without the flush the request could stay in Xlib's output buffer. The
  // return says nothing about the window having closed.
  XFlush(display);
}

std::optional<WindowInfo> await_window_titled(Display& display, const std::string& title,
                                              std::chrono::milliseconds timeout) {
  std::vector<WindowInfo> found;
  // The condition stores each list it gets, so the window returned comes from the very query that
  // ended the wait.
  if (!wait_until([&] { return !(found = display.windows_titled(title)).empty(); }, timeout)) return std::nullopt;
  return found.front();
}

bool await_colour(Display& display, const std::string& title, Pixel colour, std::size_t minimum,
                  std::chrono::milliseconds timeout) {
  return wait_until(
      [&] {
        // Listed anew on each poll, so that the capture uses the window's present id and size.
        const std::vector<WindowInfo> windows = display.windows_titled(title);
        return !windows.empty() && display.capture(windows.front()).count(colour) >= minimum;
      },
      timeout);
}

std::optional<WindowInfo> await_new_window_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                              const std::function<bool(const WindowInfo&)>& wanted,
                                              std::chrono::milliseconds timeout) {
  std::optional<WindowInfo> found;
  // The result can be ignored because `found` stays empty on a timeout.
  wait_until(
      [&] {
        for (const WindowInfo& candidate : display.all_windows()) {
          bool known = false;
          for (const WindowInfo& old : before) known = known || old.id == candidate.id;
          // Windows are told apart by id, since a title or size may change. The order of the tests
          // spares known windows the request for their pid.
          if (!known && display.pid_of(candidate) == pid && wanted(candidate)) found = candidate;
        }
        return found.has_value();
      },
      timeout);
  return found;
}

std::optional<WindowInfo> await_untitled_window_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                                   std::chrono::milliseconds timeout) {
  return await_new_window_of(
      display, pid, before, [](const WindowInfo& window) { return window.title.empty(); }, timeout);
}

std::optional<WindowInfo> await_titled_dialog_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                                 std::chrono::milliseconds timeout) {
  return await_new_window_of(
      display, pid, before,
      [](const WindowInfo& window) {
        // Takes a title such as "Print", but neither "Vellix" nor "a.pdf — Vellix".
        return !window.title.empty() && window.title != "Vellix" && !window.title.ends_with(" — Vellix");
      },
      timeout);
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so it runs at least once even with a timeout of
  // zero, and once more after the last sleep. A wait can thus outlast its timeout by a sleep of 50
  // ms and the time the condition takes.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace support
